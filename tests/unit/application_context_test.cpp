#include "core/application_context.h"

#include <gtest/gtest.h>

#include "core/product.h"

namespace vexmor {
namespace {

TEST(ApplicationContext, CarriesTheShellsIdentity) {
  const ApplicationContext context = MakeApplicationContext(std::nullopt);
  EXPECT_EQ(context.config.product_name, "Vexmor");
  EXPECT_EQ(context.config.version, (SemanticVersion{1, 0, 0}));
  EXPECT_EQ(context.config.identifier, "com.vexmor.desktop");
  EXPECT_EQ(context.config.frontend_dir, "../www");
  EXPECT_EQ(context.package.name, "Vexmor");
  EXPECT_EQ(context.package.description, "Vexmor");
  EXPECT_EQ(context.package.package_name, "vexmor");
  EXPECT_EQ(context.package.authors, "");
  EXPECT_FALSE(context.default_window_icon);
}

TEST(DesktopMarkerScript, IsTheExactTextWithTheProductVersion) {
  EXPECT_EQ(DesktopMarkerScript, "window.__VEXMOR_DESKTOP__ = '1.0.0';");
  EXPECT_EQ(DesktopMarkerScript.size(), 36u);
}

TEST(SemanticVersion, ParsesOnlyPlainVersions) {
  struct Case {
    const char* text;
    std::optional<SemanticVersion> expected;
  } cases[] = {
      {"1.0.0", SemanticVersion{1, 0, 0}},
      {"10.20.30", SemanticVersion{10, 20, 30}},
      {"1.0", std::nullopt},
      {"1.0.0.0", std::nullopt},
      {"01.0.0", std::nullopt},
      {"1.0.0-rc.1", std::nullopt},
      {"1.0.0+build", std::nullopt},
      {"1..0", std::nullopt},
      {"", std::nullopt},
      {"a.b.c", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSemanticVersion(c.text), c.expected) << c.text;
}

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
