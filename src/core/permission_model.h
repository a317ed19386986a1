// The command bridge's permission model: catalogues of permissions per
// command family, and the grant table that says which permission applies to
// which window, web view and page origin. The shell grants nothing, so every
// call a page makes through the bridge is refused: by the same lookup that a
// grant would pass, which is why the model exists with an empty table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"

namespace vexmor {

// One command family's permissions: "allow-<command>" and "deny-<command>" for
// each command (with "-" for "_"), and named sets, "default" among them.
struct PermissionCatalogue {
  struct Set {
    std::string name;
    std::vector<std::string> permissions;
  };
  std::string family;
  std::vector<std::string> commands;
  std::vector<Set> sets;

  static std::string AllowPermission(std::string_view command);
  static std::string DenyPermission(std::string_view command);
};

// A permission (or set) of a family granted to windows, web views and origins
// ("*" matches any).
struct Grant {
  std::string family;
  std::string permission;
  std::string window;
  std::string webview;
  std::string origin;
};

// A call as a page made it: the command as named ("plugin:<family>|<command>",
// or a bare command of the core), and where it came from.
struct CommandCall {
  std::string command;
  std::string window;
  std::string webview;
  url::Origin origin;
};

class PermissionModel {
 public:
  PermissionModel(std::vector<PermissionCatalogue> catalogues, std::vector<Grant> grants);

  // nullopt when a grant allows the call; otherwise the refusal the page gets,
  // "Command <command> not allowed by ACL".
  std::optional<std::string> Refusal(const CommandCall& call) const;

 private:
  bool IsGranted(std::string_view family, std::string_view command, const CommandCall& call) const;

  std::vector<PermissionCatalogue> catalogues_;
  std::vector<Grant> grants_;
};

// The catalogues of the core command families and of the two facilities that
// have commands ("opener", "window-state"), and the shell's grant table, which
// is empty.
PermissionModel MakeShellPermissionModel();

}  // namespace vexmor
