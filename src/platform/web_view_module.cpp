#include "platform/web_view_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>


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
  std::string executable(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
  if (length <= 0) return {};
  executable.resize(static_cast<size_t>(length));
  const std::string directory = executable.substr(0, executable.rfind('/') + 1);
  return {directory + ModuleFileName,
          directory + VEXMOR_WEBVIEW_MODULE_FROM_BINDIR "/" + ModuleFileName};
}

}  // namespace

std::optional<SetupError> OpenMainWindow(Application& app) {
  std::string failure = "cannot load the web view";
  void* module = nullptr;
  for (const std::string& path : ModuleCandidates()) {
    failure += "; " + path + ": ";
    if (access(path.c_str(), F_OK) != 0) {
      failure += "no such file";
      continue;
    }
    module = dlopen(path.c_str(), ModuleLoadFlags);
    if (module) break;
    const char* error = dlerror();
    failure += error ? error : "cannot be loaded";
  }
  if (!module) return SetupError{failure};
  auto entry = reinterpret_cast<OpenMainWindowEntry>(dlsym(module, OpenMainWindowEntryName));
  if (!entry) return SetupError{failure + ": " + OpenMainWindowEntryName + " not found"};
  std::optional<SetupError> result;
  entry(&app, &result);
  return result;  // the module stays loaded for the life of the process
}

}  // namespace vexmor::platform
