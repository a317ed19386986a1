// Start-up: --help and --version are answered first; otherwise the
// application is assembled from its facilities in order, the context is
// built, the application is built (a later start hands over and ends here),
// and the event loop runs until the window is closed.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "core/command_line.h"
#include "core/fatal.h"
#include "platform/application.h"
#include "platform/context_thread.h"
#include "platform/opener.h"
#include "platform/private_profile.h"
#include "platform/second_instance.h"
#include "platform/single_instance.h"
#include "platform/web_view_module.h"
#include "platform/window_state/window_state.h"

int main(int argc, char** argv) {
  using namespace vexmor;
  using namespace vexmor::platform;

  std::vector<std::string> command_line(argv, argv + argc);
  // Answered before the display, the session bus or a running instance is reached.
  if (const CommandLineAction action = ReadCommandLine(command_line);
      action != CommandLineAction::Run) {
    return PrintAnswer(stdout, CommandLineAnswer(action));
  }

  ApplicationBuilder builder;
  builder.Register(MakeSingleInstanceFacility(OnSecondInstance));
  // The running instance only, before anything writes to its folders.
  builder.Register(MakePrivateProfileFacility());
  builder.Register(MakeWindowStateFacility());
  builder.Register(std::make_unique<OpenerFacility>());
  builder.SetStartupHook(OpenMainWindow);

  ApplicationContext context = BuildContextOnStartupThread();

  auto built = std::move(builder).Build(std::move(context), std::move(command_line));
  if (auto* error = std::get_if<Problem>(&built))
    Fatal("error while running Vexmor: " + error->what);
  return std::get<std::unique_ptr<Application>>(built)->Run();
}
