#include "platform/context_thread.h"

#include <glib.h>
#include <pthread.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/fatal.h"

namespace vexmor::platform {
namespace {

constexpr size_t StartupThreadStack = 8 * 1024 * 1024;

void* MakeContext(void* out) {
  auto* context = static_cast<std::optional<ApplicationContext>*>(out);
  // No icon yet: the running instance makes it once GTK is up (Application),
  // and a later start, which only hands over, never decodes it. Nothing on
  // this thread touches GTK.
  context->emplace(MakeApplicationContext(std::nullopt));
  return nullptr;
}

[[noreturn]] void ThreadFailure(int error) {
  Fatal("unable to create thread with 8MiB stack: " + std::string(std::strerror(error)) +
        " (os error " + std::to_string(error) + ")");
}

}  // namespace

ApplicationContext BuildContextOnStartupThread() {
  g_debug("start-up: building the application context");
  std::optional<ApplicationContext> context;
  pthread_attr_t attr;
  if (int error = pthread_attr_init(&attr)) ThreadFailure(error);
  if (int error = pthread_attr_setstacksize(&attr, StartupThreadStack)) ThreadFailure(error);
  pthread_t thread;
  int error = pthread_create(&thread, &attr, MakeContext, &context);
  pthread_attr_destroy(&attr);
  if (error) ThreadFailure(error);
  if (int join_error = pthread_join(thread, nullptr))
    Fatal("startup thread: " + std::string(std::strerror(join_error)));
  g_debug("start-up: application context built");
  return std::move(*context);
}

}  // namespace vexmor::platform
