#include "platform/desktop_color_scheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace vexmor::platform {
namespace {

constexpr char PortalName[] = "org.freedesktop.portal.Desktop";
constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char SettingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char AppearanceNamespace[] = "org.freedesktop.appearance";
constexpr char ColorSchemeKey[] = "color-scheme";

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr guint32 PreferDark = 1;
constexpr guint32 PreferLight = 2;

struct Follower {
  GtkSettings* settings;
  gboolean theme_default;  // gtk-application-prefer-dark-theme as GTK found it
};

void Apply(Follower& follower, GVariant* value) {
  // Read returns the value in a variant of its own, ReadOne and the signal
  // bare; either way it is a variant around the number.
  g_autoptr(GVariant) inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* unwrapped = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = unwrapped;
  }
  if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) return;
  const guint32 scheme = g_variant_get_uint32(inner);
  const gboolean dark = scheme == PreferDark    ? TRUE
                        : scheme == PreferLight ? FALSE
                                                : follower.theme_default;
  g_object_set(follower.settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

void OnSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, gpointer data) {
  const char* name_space = nullptr;
  const char* key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (g_str_equal(name_space, AppearanceNamespace) && g_str_equal(key, ColorSchemeKey))
    Apply(*static_cast<Follower*>(data), value);
}

void OnRead(GObject* connection, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
  if (!reply) {
    // No portal, or none with the setting: the GTK theme as it is.
    g_debug("no desktop color scheme: %s", error->message);
    return;
  }
  g_autoptr(GVariant) value = g_variant_get_child_value(reply, 0);
  Apply(*static_cast<Follower*>(data), value);
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (!bus) {
    g_debug("no session bus for the desktop color scheme: %s", error->message);
    return;
  }
  // Subscribed before the read, so no change between the two is missed.
  g_dbus_connection_signal_subscribe(bus, PortalName, SettingsInterface, "SettingChanged",
                                     PortalPath, AppearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                     OnSettingChanged, data, nullptr);
  // Read rather than ReadOne, which only the portal's second version has.
  g_dbus_connection_call(bus, PortalName, PortalPath, SettingsInterface, "Read",
                         g_variant_new("(ss)", AppearanceNamespace, ColorSchemeKey),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, OnRead, data);
}

}  // namespace

void FollowDesktopColorScheme() {
  // Lives as long as the process, as GTK's settings do.
  auto* follower = new Follower{gtk_settings_get_default(), FALSE};
  g_object_get(follower->settings, "gtk-application-prefer-dark-theme", &follower->theme_default,
               nullptr);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, follower);
}

}  // namespace vexmor::platform
