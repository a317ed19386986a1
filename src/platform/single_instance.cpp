#include "platform/single_instance.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/product.h"
#include "core/settings.h"
#include "platform/activation_token.h"
#include "platform/application.h"

namespace vexmor::platform {
namespace {

// The running instance did not answer in time: said on stderr, status 1. Runs
// as a signal handler, so only async-signal-safe calls.
void GiveUpOnRunningInstance(int) {
  static constexpr char message[] = "vexmor: the running Vexmor does not answer\n";
  if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
    // Nothing more can be said; the status tells it.
  }
  _exit(1);
}

// Registering with a running instance asks it for its actions and waits 25 s
// for the answer, then fails; handing over waits on it again. A stopped
// instance would hold this start that long and abort it. So the registration
// and the hand-over are given RunningInstanceAnswerTimeout, after which the
// start gives up; a start that becomes the running instance lifts the limit.
void LimitWaitForRunningInstance() {
  signal(SIGALRM, GiveUpOnRunningInstance);
  const auto ms = RunningInstanceAnswerTimeout.count();
  itimerval limit{};
  limit.it_value.tv_sec = static_cast<time_t>(ms / 1000);
  limit.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
  setitimer(ITIMER_REAL, &limit, nullptr);
}

void LiftWaitLimit() {
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, SIG_DFL);
}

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
    g_debug("single-instance: session bus connected");
    LimitWaitForRunningInstance();
    if (!g_application_register(gapp, nullptr, &error)) {
      LiftWaitLimit();
      Problem failure{error ? error->message : "registration on the session bus failed"};
      g_clear_error(&error);
      return failure;
    }
    if (g_application_get_is_remote(gapp)) {
      g_debug("single-instance: handing over to the running instance");
      HandOver(gapp, app.args());
    }
    LiftWaitLimit();
    g_debug("single-instance: the running instance");
    app_ = &app;
    g_signal_connect(gapp, "command-line", G_CALLBACK(OnCommandLine), this);
    return std::nullopt;
  }

 private:
  // Sends the command line and working directory to the running instance,
  // waits for it to take them, and ends this process. Nothing of this process
  // needs tearing down: the output is flushed and the exit handlers of the
  // libraries (about a millisecond of a hand-over) are skipped.
  [[noreturn]] static void HandOver(GApplication* gapp, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    g_application_run(gapp, static_cast<int>(args.size()), argv.data());
    g_debug("single-instance: handed over");
    std::fflush(nullptr);
    _exit(0);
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
