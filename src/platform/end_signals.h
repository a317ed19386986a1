// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl-C in a terminal) as
// requests to end the shell in order, carried out on the main loop.
#pragma once

#include <functional>

namespace vexmor::platform {

// From now on the three signals never end the process by themselves: each
// one calls `end` on the main loop. It stays so until the process exits, so
// a signal that arrives while the shell is already ending (saving its state)
// waits for that end instead of cutting it short. Call once, on the main
// thread, before the event loop runs.
void EndOnSignals(std::function<void()> end);

}  // namespace vexmor::platform
