/*
 * Answers whether a window's command call is granted, by matching it against a list of grants.
 * Refusal splits the command into family and bare name; IsGranted turns the name into an allow and
 * a deny permission and looks for both in the grants, directly or through the sets of the family's
 * catalogue. The model is filled on construction, and these checks do not change it.
 */
#include "core/permission_model.h"

#include <algorithm>
#include <utility>

namespace vexmor {
namespace {

// Commands are spelled with underscores and permissions with hyphens: open_url becomes
// allow-open-url or deny-open-url.
std::string Kebab(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// "plugin:window|set_title" -> ("window", "set_title"); a bare command
// belongs to the core family.
std::pair<std::string_view, std::string_view> SplitCommand(std::string_view named) {
  // Splits at the first bar. The "plugin:" prefix is optional, so "window|set_title" gives the
  // same pair. The results are views into the argument, which must outlive them.
  const size_t bar = named.find('|');
  if (bar == std::string_view::npos) return {"core", named};
  std::string_view family = named.substr(0, bar);
  if (family.starts_with("plugin:")) family.remove_prefix(7);
  return {family, named.substr(bar + 1)};
}

bool Matches(std::string_view pattern, std::string_view value) {
  return pattern == "*" || pattern == value;
}

// Builds a catalogue with one set, "default", holding the allow permissions of `default_commands`.
// A grant naming "default" covers them all at once.
PermissionCatalogue Catalogue(std::string family, std::vector<std::string> commands,
                              std::vector<std::string> default_commands) {
  PermissionCatalogue catalogue{std::move(family), std::move(commands), {}};
  PermissionCatalogue::Set defaults{"default", {}};
  for (const std::string& command : default_commands) {
    defaults.permissions.push_back(PermissionCatalogue::AllowPermission(command));
  }
  catalogue.sets.push_back(std::move(defaults));
  return catalogue;
}

}  // namespace

std::string PermissionCatalogue::AllowPermission(std::string_view command) {
  return "allow-" + Kebab(command);
}

std::string PermissionCatalogue::DenyPermission(std::string_view command) {
  return "deny-" + Kebab(command);
}

PermissionModel::PermissionModel(std::vector<PermissionCatalogue> catalogues,
                                 std::vector<Grant> grants)
    : catalogues_(std::move(catalogues)), grants_(std::move(grants)) {}

// No value means the call may run; otherwise the text quotes the command as the caller wrote it,
// prefix included.
std::optional<std::string> PermissionModel::Refusal(const CommandCall& call) const {
  const auto [family, command] = SplitCommand(call.command);
  if (IsGranted(family, command, call)) return std::nullopt;
  return "Command " + call.command + " not allowed by ACL";
}

bool PermissionModel::IsGranted(std::string_view family, std::string_view command,
                                const CommandCall& call) const {
  const auto catalogue = std::find_if(catalogues_.begin(), catalogues_.end(),
                                      [&](const auto& c) { return c.family == family; });
  // A family without a catalogue is refused here, before the grants are looked at, so a grant for
  // it has no effect.
  if (catalogue == catalogues_.end()) return false;
  const std::string allow = PermissionCatalogue::AllowPermission(command);
  const std::string deny = PermissionCatalogue::DenyPermission(command);
  const std::string origin = call.origin.Serialize();

  // A grant counts when its family, window, webview and origin all fit the call; the origin is
  // compared in serialised form. Its permission may then be the wanted one itself or the name of a
  // set containing it.
  auto grants_permission = [&](const Grant& grant, const std::string& permission) {
    if (grant.family != family || !Matches(grant.window, call.window) ||
        !Matches(grant.webview, call.webview) || !Matches(grant.origin, origin)) {
      return false;
    }
    if (grant.permission == permission) return true;
    return std::any_of(catalogue->sets.begin(), catalogue->sets.end(), [&](const auto& set) {
      return set.name == grant.permission &&
             std::find(set.permissions.begin(), set.permissions.end(), permission) !=
                 set.permissions.end();
    });
  };
  // The whole list is searched for a deny before the result is formed, so the order of grants does
  // not matter. A matching deny wins even over an allow that names the window or origin more
  // narrowly.
  const bool denied = std::any_of(grants_.begin(), grants_.end(),
                                  [&](const Grant& g) { return grants_permission(g, deny); });
  const bool allowed = std::any_of(grants_.begin(), grants_.end(),
                                   [&](const Grant& g) { return grants_permission(g, allow); });
  return allowed && !denied;
}

PermissionModel MakeShellPermissionModel() {
  // The core families carry no commands: the shell's bridge implements none.
  std::vector<PermissionCatalogue> catalogues;
  // These families are known but have empty default sets, so granting "default" for one of them
  // would allow nothing.
  for (const char* family : {"core", "app", "event", "image", "menu", "path", "resources", "tray",
                             "webview", "window"}) {
    catalogues.push_back(Catalogue(family, {}, {}));
  }
  // open_path is listed but left out of the defaults, so a "default" grant would not cover it; it
  // would need allow-open-path by name.
  catalogues.push_back(Catalogue("opener", {"open_url", "open_path", "reveal_item_in_dir"},
                                 {"open_url", "reveal_item_in_dir"}));
  catalogues.push_back(Catalogue("window-state", {"filename", "restore_state", "save_window_state"},
                                 {"filename", "restore_state", "save_window_state"}));
  // Catalogues just name what can be granted. With no grants `allowed` stays false, so this model
  // refuses every call, those in the default sets included.
  return PermissionModel(std::move(catalogues), /*grants=*/{});
}

}  // namespace vexmor
