#include "platform/end_signals.h"

#include <csignal>

#include <glib-unix.h>

namespace vexmor::platform {
namespace {

gboolean OnEndSignal(gpointer end) {
  (*static_cast<std::function<void()>*>(end))();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void EndOnSignals(std::function<void()> end) {
  // Shared by the three sources, which live as long as the process.
  auto* shared = new std::function<void()>(std::move(end));
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, OnEndSignal, shared);
}

}  // namespace vexmor::platform
