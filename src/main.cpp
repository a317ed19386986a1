// Start-up: the application is assembled from its facilities in order, the
// context is built, the application is built (a later start hands over and
// ends here), and the event loop runs until the window is closed.
#include <string>
#include <variant>
#include <vector>

#include "core/fatal.h"
#include "platform/application.h"
#include "platform/context_thread.h"
#include "platform/opener.h"
#include "platform/second_instance.h"
#include "platform/single_instance.h"
#include "platform/web_view_module.h"
#include "platform/window_state.h"

int main(int argc, char** argv) {
  using namespace vexmor;
  using namespace vexmor::platform;

  ApplicationBuilder builder;
  builder.Register(MakeSingleInstanceFacility(OnSecondInstance));
  builder.Register(MakeWindowStateFacility());
  builder.Register(std::make_unique<OpenerFacility>());
  builder.SetStartupHook(OpenMainWindow);

  ApplicationContext context = BuildContextOnStartupThread();

  auto built = std::move(builder).Build(std::move(context), std::vector<std::string>(argv, argv + argc));
  if (auto* error = std::get_if<BuildError>(&built)) Fatal("error while running Vexmor: " + error->text);
  return std::get<std::unique_ptr<Application>>(built)->Run();
}
