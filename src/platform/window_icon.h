// The default window icon, made from the icon images compiled into the binary
// as a GResource (app/vexmor.gresource.xml).
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string_view>

#include "core/application_context.h"

namespace vexmor::platform {

// Where the images lie in the embedded resources, each named "<n>x<n>.png".
inline constexpr std::string_view IconResourcePrefix = "/com/vexmor/desktop/icons/";

// The program's own resources, compiled in at build time.
GResource* EmbeddedResources();

// The system's large-icon size in pixels (GTK's dialog icon size); a value
// below 1 counts as 32.
int LargeIconSize();

// The image under `prefix` in `resources` nearest in size to `size` (the larger
// one on a tie), scaled to `size` by `size`. nullopt, and no message, when
// there is no image there or it cannot be read.
std::optional<WindowIcon> LoadWindowIcon(GResource* resources, std::string_view prefix, int size);

// LoadWindowIcon of the embedded images at the system's large-icon size.
std::optional<WindowIcon> MakeDefaultWindowIcon();

// Makes `icon` the icon of every window that sets none of its own.
void SetDefaultWindowIcon(const WindowIcon& icon);

}  // namespace vexmor::platform
