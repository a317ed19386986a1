#include "platform/web_view_module.h"

#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/executable_directory.h"

namespace vexmor::platform {
namespace {

constexpr char ModuleFileName[] = "vexmor-webview.so";

// The engine's libraries bind some 75 000 symbols among themselves as they
// load. Looked up in the module's own libraries first, each lookup no longer
// passes the executable and the libraries it links (GTK, ICU, OpenSSL ...):
// the load takes about 125 ms of CPU instead of 210, on the way to the first
// request. The sanitizers' runtime refuses such a load.
#if defined(__SANITIZE_ADDRESS__)
constexpr int ModuleLoadFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int ModuleLoadFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// Beside the executable (the build tree), else where the installation puts
// it relative to the executable's directory.
std::vector<std::string> ModuleCandidates() {
  const auto directory = ExecutableDirectory();
  if (!directory) return {};
  return {*directory + ModuleFileName,
          *directory + VEXMOR_WEBVIEW_MODULE_FROM_BINDIR "/" + ModuleFileName};
}

}  // namespace

std::optional<Problem> OpenMainWindow(Application& app) {
  g_debug("start-up: event loop started, loading the web view module");
  std::string failure = "cannot load the web view";
  void* module = nullptr;
  for (const std::string& path : ModuleCandidates()) {
    std::string reason;
    if (access(path.c_str(), F_OK) != 0) {
      reason = "no such file";
    } else if ((module = dlopen(path.c_str(), ModuleLoadFlags))) {
      g_debug("web view module loaded from %s", path.c_str());
      break;
    } else {
      const char* error = dlerror();
      reason = error ? error : "cannot be loaded";
    }
    g_debug("web view module not loaded from %s: %s", path.c_str(), reason.c_str());
    failure += "; " + path + ": " + reason;
  }
  if (!module) return Problem{failure};
  auto entry = reinterpret_cast<OpenMainWindowEntry>(dlsym(module, OpenMainWindowEntryName));
  if (!entry) return Problem{failure + ": " + OpenMainWindowEntryName + " not found"};
  std::optional<Problem> result;
  entry(&app, &result);
  return result;  // the module stays loaded for the life of the process
}

}  // namespace vexmor::platform
