/*
 * Forwards a later start to FocusMainWindow, moving the activation token along and using nothing
 * else.
 */
#include "platform/second_instance.h"

#include <utility>

namespace vexmor::platform {

void OnSecondInstance(ApplicationHandle& app, std::vector<std::string>, std::string,
                      std::string activation_token) {
  FocusMainWindow(app, std::move(activation_token));
}

}  // namespace vexmor::platform
