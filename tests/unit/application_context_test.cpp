/*
 * Pins the identity that the context carries, the script that tells the page its version, and the
 * parser for version numbers. The expected values are written out, so a new product version has to
 * be entered here too.
 */
#include "core/application_context.h"

#include <gtest/gtest.h>

#include <string>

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
  // The page is told the version the context carries.
  const SemanticVersion version = MakeApplicationContext(std::nullopt).config.version;
  // Builds the same text from the context's three numbers, so the script and the context cannot
  // drift apart when the literal above is updated.
  EXPECT_EQ(DesktopMarkerScript, "window.__VEXMOR_DESKTOP__ = '" + std::to_string(version.major) +
                                     "." + std::to_string(version.minor) + "." +
                                     std::to_string(version.patch) + "';");
}

// Exactly three numbers without leading zeros pass. Anything else gives nullopt instead of a
// partial result: "1.0" is not completed to 1.0.0, and "1.0.0-rc.1" is not cut down to it.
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

}  // namespace
}  // namespace vexmor
