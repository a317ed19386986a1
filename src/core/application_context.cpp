/*
 * Builds the start-up context from the product constants. The version text passes through the same
 * strict parser that other code can call, and it is checked before anything else is assembled. The
 * one parsed value then goes into both the configuration and the package description, so the two
 * cannot disagree.
 */
#include "core/application_context.h"

#include <charconv>
#include <utility>

#include "core/fatal.h"
#include "core/product.h"

namespace vexmor {
namespace {

// One numeric identifier: digits, no leading zero unless it is "0".
std::optional<uint64_t> ParseNumericPart(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first non-digit, so "3-rc" parses as 3 with `end` short of the
  // text's end and is refused here. A number too large for 64 bits sets `error`.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

SemanticVersion ProductSemanticVersion() {
  std::optional<SemanticVersion> version = ParseSemanticVersion(ProductVersion);
  if (!version) Fatal("the product version is not a semantic version");
  return *version;
}

}  // namespace

std::optional<SemanticVersion> ParseSemanticVersion(std::string_view text) {
  std::array<uint64_t, 3> parts{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dot = i + 1 < parts.size() ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::optional<uint64_t> part = ParseNumericPart(text.substr(0, dot));
    if (!part) return std::nullopt;
    parts[i] = *part;
    // After the last part `dot + 1` is one past the end, and remove_prefix must not exceed the
    // size.
    text.remove_prefix(std::min(dot + 1, text.size()));
  }
  return SemanticVersion{parts[0], parts[1], parts[2]};
}

ApplicationContext MakeApplicationContext(std::optional<WindowIcon> default_window_icon) {
  const SemanticVersion version = ProductSemanticVersion();
  ApplicationConfig config{
      .product_name = std::string(ProductName),
      .version = version,
      .identifier = std::string(Identifier),
      .frontend_dir = "../www",
      .packaging_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                          "icons/icon.icns", "icons/icon.ico"},
  };
  PackageDescription package{
      .name = std::string(ProductName),
      .version = version,
      .authors = "",
      .description = std::string(ProductName),
      .package_name = "vexmor",
  };
  return ApplicationContext{std::move(config), std::move(default_window_icon), std::move(package),
                            MakeShellPermissionModel(), EmbeddedAssetTable()};
}

}  // namespace vexmor
