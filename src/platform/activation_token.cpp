/*
 * Carries the desktop's focus token from a newly started process to the window that should come
 * forward. A later start adds its token to the platform data through a small GApplication
 * subclass; the running instance reads it back from the command line and attaches it to the window
 * before presenting. The first instance gives its own token to GDK directly.
 */
#include "platform/activation_token.h"

#include <cstdlib>
#include <utility>

#include <gdk/gdkwayland.h>

namespace vexmor::platform {
namespace {

constexpr char ActivationTokenKey[] = "activation-token";
constexpr char StartupIdKey[] = "desktop-startup-id";

struct HandingOverApplication {
  GApplication parent;
};

struct HandingOverApplicationClass {
  GApplicationClass parent_class;
};

GType handing_over_application_get_type();
G_DEFINE_TYPE(HandingOverApplication, handing_over_application, G_TYPE_APPLICATION)

// Runs in the later start, as it sends its command line.
void AddPlatformData(GApplication* application, GVariantBuilder* builder) {
  // Chains up first so that GApplication's own platform data is still sent.
  G_APPLICATION_CLASS(handing_over_application_parent_class)
      ->add_platform_data(application, builder);
  for (const auto& [variable, key] : {std::pair{"XDG_ACTIVATION_TOKEN", ActivationTokenKey},
                                      std::pair{"DESKTOP_STARTUP_ID", StartupIdKey}}) {
    const char* value = std::getenv(variable);
    // g_variant_new_string requires valid UTF-8, which an environment variable need not hold.
    if (value && *value && g_utf8_validate(value, -1, nullptr)) {
      g_variant_builder_add(builder, "{sv}", key, g_variant_new_string(value));
    }
  }
}

void handing_over_application_class_init(HandingOverApplicationClass* klass) {
  // Through this override GApplication calls AddPlatformData when it gathers the data to send.
  G_APPLICATION_CLASS(klass)->add_platform_data = AddPlatformData;
}

void handing_over_application_init(HandingOverApplication*) {}

}  // namespace

GApplication* NewApplicationHandingOverTokens(const char* application_id, GApplicationFlags flags) {
  return G_APPLICATION(g_object_new(handing_over_application_get_type(), "application-id",
                                    application_id, "flags", flags, nullptr));
}

void TakeOwnActivationToken() {
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  if (!token) return;
  GdkDisplay* display = gdk_display_get_default();
  if (*token && g_utf8_validate(token, -1, nullptr) && display && GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, token);
  }
  // Comes last because token points into the environment.
  g_unsetenv("XDG_ACTIVATION_TOKEN");
}

std::string ActivationTokenOf(GApplicationCommandLine* command_line) {
  GVariant* data = g_application_command_line_get_platform_data(command_line);
  if (!data) return {};
  std::string token;
  // The xdg-activation key is tried first; the startup id serves only when that gives no text.
  for (const char* key : {ActivationTokenKey, StartupIdKey}) {
    const char* value = nullptr;
    // "&s" borrows the string from data, so it is copied into token before data is released.
    if (g_variant_lookup(data, key, "&s", &value) && value && *value) {
      token = value;
      break;
    }
  }
  g_variant_unref(data);
  return token;
}

void SetActivationToken(GtkWindow* window, const std::string& token) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, token.c_str());
  } else {
    gtk_window_set_startup_id(window, token.c_str());
  }
}

}  // namespace vexmor::platform
