#include "platform/single_instance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/product.h"
#include "core/settings.h"
#include "platform/activation_token.h"
#include "platform/application.h"

namespace vexmor::platform {
namespace {

class SingleInstance final : public Facility {
 public:
  explicit SingleInstance(SecondInstanceHandler handler) : handler_(std::move(handler)) {}

  std::string_view Name() const override { return "single-instance"; }

  std::optional<Problem> Initialise(Application& app) override {
    GApplication* gapp = app.g_application();
    // The running instance gets every later start's command line; its own
    // command line activates it.
    g_application_set_flags(gapp, G_APPLICATION_HANDLES_COMMAND_LINE);
    GError* error = nullptr;
    // Without a session bus GApplication would quietly run as one more
    // instance; the bus is asked for first so that its failure is seen. The
    // connection is the one the application then registers on: it is held
    // until then, since the bus singleton is let go with its last reference
    // and a second connection would cost another handshake.
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
      Problem failure{std::string("cannot connect to the session bus: ") +
                      (error ? error->message : "unknown error")};
      g_clear_error(&error);
      return failure;
    }
    if (!RunningInstanceAnswers(bus)) {
      std::fprintf(stderr, "vexmor: the running Vexmor does not answer\n");
      std::exit(1);
    }
    if (!g_application_register(gapp, nullptr, &error)) {
      Problem failure{error ? error->message : "registration on the session bus failed"};
      g_clear_error(&error);
      return failure;
    }
    if (g_application_get_is_remote(gapp)) {
      g_debug("single-instance: handing over to the running instance");
      HandOver(gapp, app.args());
    }
    g_debug("single-instance: the running instance");
    app_ = &app;
    g_signal_connect(gapp, "command-line", G_CALLBACK(OnCommandLine), this);
    return std::nullopt;
  }

 private:
  // Registering with a running instance asks it for its actions and waits
  // 25 s for the answer, then fails; a stopped instance would hold this start
  // that long and abort it. So the owner of the application's name, if any,
  // is asked the same first, with a short limit. Only a timeout counts as no
  // answer: any other failure is left to the registration.
  static bool RunningInstanceAnswers(GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", std::string(Identifier).c_str()),
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!owner) {  // no running instance
      g_clear_error(&error);
      return true;
    }
    const gchar* unique_name = nullptr;
    g_variant_get(owner, "(&s)", &unique_name);
    std::string object_path = "/" + std::string(Identifier);
    std::replace(object_path.begin(), object_path.end(), '.', '/');
    GVariant* actions = g_dbus_connection_call_sync(
        bus, unique_name, object_path.c_str(), "org.gtk.Actions", "DescribeAll", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(RunningInstanceAnswerTimeout.count()), nullptr,
        &error);
    g_variant_unref(owner);
    if (actions) g_variant_unref(actions);
    const bool timed_out = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    g_clear_error(&error);
    return !timed_out;
  }

  // Sends the command line and working directory to the running instance,
  // waits for it to take them, and ends this process.
  [[noreturn]] static void HandOver(GApplication* gapp, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    g_application_run(gapp, static_cast<int>(args.size()), argv.data());
    std::exit(0);
  }

  static gint OnCommandLine(GApplication* gapp, GApplicationCommandLine* command_line,
                            gpointer self) {
    if (!g_application_command_line_get_is_remote(command_line)) {
      g_application_activate(gapp);
      return 0;
    }
    auto* facility = static_cast<SingleInstance*>(self);
    gint argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    auto handle = facility->app_->Handle();
    facility->handler_(*handle, std::move(args), cwd ? cwd : "", ActivationTokenOf(command_line));
    return 0;
  }

  SecondInstanceHandler handler_;
  Application* app_ = nullptr;
};

}  // namespace

std::unique_ptr<Facility> MakeSingleInstanceFacility(SecondInstanceHandler handler) {
  return std::make_unique<SingleInstance>(std::move(handler));
}

}  // namespace vexmor::platform
