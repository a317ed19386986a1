#include "core/preferences/preferences_file.h"

#include <nlohmann/json.hpp>

#include "core/product.h"
#include "core/settings.h"

namespace vexmor {
namespace {

using Json = nlohmann::ordered_json;

// Deeper values are not read at all: writing them back would recurse once per
// level, which a hostile file could turn into a stack overflow.
constexpr int MaxDepth = 64;

constexpr char ZoomMember[] = "zoom";
constexpr char PermissionsMember[] = "permissions";
constexpr char AllowText[] = "allow";
constexpr char DenyText[] = "deny";

// rule 2
void ReadZoom(const Json& value, PreferencesRead& read) {
  if (value.is_number() && IsZoomLevel(value.get<double>())) {
    read.preferences.zoom = value.get<double>();
  } else {
    read.problems.push_back("\"zoom\" is not a zoom level: " + value.dump());
  }
}

std::optional<PermissionAnswer> AnswerNamed(const Json& value) {
  if (value == AllowText) return PermissionAnswer::Allow;
  if (value == DenyText) return PermissionAnswer::Deny;
  return std::nullopt;
}

// rule 3
void ReadPermissions(const Json& value, PreferencesRead& read) {
  if (!value.is_object()) {
    read.problems.push_back("\"permissions\" is not an object");
    return;
  }
  for (const auto& [origin, kinds] : value.items()) {
    if (!kinds.is_object()) {
      read.problems.push_back("origin " + JsonString(origin) + " is not an object");
      continue;
    }
    for (const auto& [name, answer_text] : kinds.items()) {
      auto kind = PermissionKindNamed(name);
      auto answer = AnswerNamed(answer_text);
      if (!kind || !answer) {
        read.problems.push_back("origin " + JsonString(origin) + ": " + JsonString(name) +
                                " is not kept");
        continue;
      }
      read.preferences.permissions[origin][*kind] = *answer;
    }
  }
}

}  // namespace

std::filesystem::path PreferencesFilePath(const std::filesystem::path& config_directory) {
  return config_directory / Identifier / PreferencesFileName;
}

PreferencesRead ParsePreferences(std::string_view text) {
  PreferencesRead read;
  // rule 1: the parser keeps nothing deeper than MaxDepth, and the top-level
  // member that held it is dropped whole afterwards.
  std::string member;
  std::vector<std::string> too_deep;
  Json document = Json::parse(
      text,
      [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key) member = parsed.get<std::string>();
        if (depth <= MaxDepth) return true;
        if (too_deep.empty() || too_deep.back() != member) too_deep.push_back(member);
        return false;
      },
      false);
  if (document.is_discarded()) {
    read.problems.push_back("not JSON");
    read.unusable = "not-json";
    return read;
  }
  if (!document.is_object()) {
    read.problems.push_back(too_deep.empty()
                                ? "the document is not an object"
                                : "nested deeper than " + std::to_string(MaxDepth) + " levels");
    read.unusable = too_deep.empty() ? "not-an-object" : "too-deep";
    return read;
  }
  for (const std::string& name : too_deep) {
    document.erase(name);
    read.problems.push_back("member " + JsonString(name) + " is nested deeper than " +
                            std::to_string(MaxDepth) + " levels");
  }
  for (const auto& [name, value] : document.items()) {
    if (name == ZoomMember) {
      ReadZoom(value, read);
    } else if (name == PermissionsMember) {
      ReadPermissions(value, read);
    } else {
      // rule 4
      read.preferences.other_members.emplace_back(name, value.dump());
    }
  }
  return read;
}

std::string FormatPreferences(const Preferences& preferences) {
  Json document = Json::object();
  document[ZoomMember] = preferences.zoom;
  Json permissions = Json::object();
  for (const auto& [origin, kinds] : preferences.permissions) {
    Json answers = Json::object();
    for (const auto& [kind, answer] : kinds)
      answers[std::string(PermissionKindName(kind))] =
          answer == PermissionAnswer::Allow ? AllowText : DenyText;
    permissions[origin] = std::move(answers);
  }
  document[PermissionsMember] = std::move(permissions);
  for (const auto& [name, text] : preferences.other_members) {
    if (name == ZoomMember || name == PermissionsMember) continue;
    document[name] = Json::parse(text, nullptr, false);
  }
  return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

PreferencesRead ReadPreferencesFile(StoredFile& file) {
  auto text = file.Read();
  if (auto* problem = std::get_if<Problem>(&text)) {
    PreferencesRead read;
    read.problems.push_back(problem->what);
    return read;
  }
  if (std::holds_alternative<StoredFile::Missing>(text)) return {};
  PreferencesRead read = ParsePreferences(std::get<std::string>(text));
  if (read.unusable) file.SetAside(*read.unusable);
  return read;
}

}  // namespace vexmor
