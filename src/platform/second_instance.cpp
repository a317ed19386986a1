#include "platform/second_instance.h"

namespace vexmor::platform {

void OnSecondInstance(ApplicationHandle& app, std::vector<std::string>, std::string) {
  FocusMainWindow(app);
}

}  // namespace vexmor::platform
