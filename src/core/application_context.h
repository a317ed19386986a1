// Everything start-up hands the platform in one piece: the fixed
// configuration, the package description, the permission model, the default
// window icon and the local assets. Made once, before the event loop starts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/asset_table.h"
#include "core/permission_model.h"

namespace vexmor {

// 8-bit RGBA pixels, rows top to bottom.
struct WindowIcon {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// "MAJOR.MINOR.PATCH" without pre-release or build metadata; numbers without
// leading zeros.
std::optional<SemanticVersion> ParseSemanticVersion(std::string_view text);

struct ApplicationConfig {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;
  // Carried by the context only: the running shell serves the embedded assets.
  std::string frontend_dir;
  // Carried by the context only: installers are made from icons/ by CMake.
  std::array<std::string_view, 5> packaging_icons;
};

// Carried by the context only: the package itself is described by CMake.
struct PackageDescription {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct ApplicationContext {
  ApplicationConfig config;
  std::optional<WindowIcon> default_window_icon;
  PackageDescription package;
  PermissionModel permissions;
  std::reference_wrapper<const AssetTable> assets;
};

// Assembles the context in its order: configuration, icon, package
// description, permission model, and last the embedded asset table. A version
// that does not parse is fatal.
ApplicationContext MakeApplicationContext(std::optional<WindowIcon> default_window_icon);

}  // namespace vexmor
