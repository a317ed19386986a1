// The command bridge's permission model: the shell's catalogues refuse every
// command, and the grant lookup itself.
#include "core/permission_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexmor {
namespace {

TEST(PermissionModel, TheShellRefusesEveryCommand) {
  const PermissionModel model = MakeShellPermissionModel();
  const url::Origin service{false, "https", "vexmor.com", std::nullopt};
  const url::Origin local{false, "vexmor", "app.localhost", std::nullopt};
  const url::Origin foreign{false, "https", "example.com", std::nullopt};
  struct Case {
    const char* command;
    url::Origin origin;
  } cases[] = {
      {"plugin:window|minimize", service},
      {"plugin:window|set_title", local},
      {"plugin:window-state|save_window_state", service},
      {"plugin:window-state|filename", foreign},
      {"plugin:opener|open_url", service},
      {"plugin:app|version", foreign},
      {"unknown_command", service},
      {"", service},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model.Refusal({c.command, "main", "main", c.origin}),
              "Command " + std::string(c.command) + " not allowed by ACL");
  }
}

TEST(PermissionModel, AGrantWouldAllowAndADenyWouldWin) {
  // The lookup itself, with a grant table the shell never carries.
  std::vector<PermissionCatalogue> catalogues = {
      {"opener", {"open_url"}, {{"default", {"allow-open-url"}}}}};
  const url::Origin service{false, "https", "vexmor.com", std::nullopt};
  const PermissionModel allowed(catalogues, {{"opener", "default", "main", "*", "*"}});
  EXPECT_EQ(allowed.Refusal({"plugin:opener|open_url", "main", "main", service}), std::nullopt);
  EXPECT_NE(allowed.Refusal({"plugin:opener|open_url", "other", "main", service}), std::nullopt);

  const PermissionModel denied(catalogues, {{"opener", "default", "*", "*", "*"},
                                            {"opener", "deny-open-url", "*", "*", "*"}});
  EXPECT_NE(denied.Refusal({"plugin:opener|open_url", "main", "main", service}), std::nullopt);
}

}  // namespace
}  // namespace vexmor
