/*
 * Finds the directory that holds the extension and hands it, with the service origin, to the web
 * processes of a context. The search runs once, at attach time; its result is kept in an
 * ExtensionSetup that the signal handler reads each time WebKit is about to start a web process.
 */
#include "platform/webview/web_process_extension.h"

#include <unistd.h>

#include <vector>

#include "platform/executable_directory.h"

namespace vexmor::platform {
namespace {

constexpr char ExtensionFileName[] = "vexmor-web-process.so";

struct ExtensionSetup {
  std::string directory;
  std::string service_origin;
};

// Beside the executable (the build tree), else where the installation puts
// it relative to the executable's directory.
std::vector<std::string> DirectoryCandidates() {
  // With no executable directory there are no candidates, and the caller gets the bare failure
  // text without paths.
  const auto directory = ExecutableDirectory();
  if (!directory) return {};
  return {*directory + VEXMOR_WEB_PROCESS_DIR_NAME,
          *directory + VEXMOR_WEB_PROCESS_DIR_FROM_BINDIR};
}

// Before each web process starts.
void OnInitializeWebExtensions(WebKitWebContext* context, gpointer data) {
  const auto& setup = *static_cast<const ExtensionSetup*>(data);
  webkit_web_context_set_web_extensions_directory(context, setup.directory.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(setup.service_origin.c_str()));
}

void DeleteSetup(gpointer data, GClosure*) { delete static_cast<ExtensionSetup*>(data); }

}  // namespace

std::optional<std::string> AttachWebProcessExtension(WebKitWebContext* context,
                                                     const url::Url& service_origin) {
  // Grows by one entry per candidate that fails; the first readable one ends the search and the
  // text is dropped.
  std::string failure = "cannot find the web process extension";
  for (const std::string& candidate : DirectoryCandidates()) {
    const std::string file = candidate + "/" + ExtensionFileName;
    if (access(file.c_str(), R_OK) != 0) {
      failure += "; " + file + ": no such file";
      continue;
    }
    // Makes the path absolute and removes "." and ".." segments, so the sandbox mount and the
    // extension directory use one identical path. The string is copied into the setup before it is
    // freed.
    gchar* canonical = g_canonicalize_filename(candidate.c_str(), nullptr);
    auto* setup = new ExtensionSetup{canonical, service_origin.Serialize()};
    g_free(canonical);
    // Once, before the first web process: the sandbox mounts it read-only.
    webkit_web_context_add_path_to_sandbox(context, setup->directory.c_str(), TRUE);
    // The closure owns the setup from here on and deletes it through DeleteSetup.
    g_signal_connect_data(context, "initialize-web-extensions",
                          G_CALLBACK(OnInitializeWebExtensions), setup, DeleteSetup,
                          GConnectFlags{});
    return std::nullopt;
  }
  return failure;
}

}  // namespace vexmor::platform
