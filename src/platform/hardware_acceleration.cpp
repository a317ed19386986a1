#include "platform/hardware_acceleration.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vexmor::platform {
namespace {

// A DRM render node that this user may open: the sign of a GPU, found without
// loading any GL driver.
bool HasUsableRenderNode() {
  DIR* dir = opendir("/dev/dri");
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
    std::string path = std::string("/dev/dri/") + entry->d_name;
    if (access(path.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::vector<std::string> variables_set;

// Sets `name` unless the user already did; remembers what it set.
void SetUnlessPresent(const char* name, const char* value) {
  if (std::getenv(name)) return;
  setenv(name, value, 1);
  variables_set.emplace_back(name);
}

bool SoftwareRenderingForced() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool MachineOffersGpu() { return HasUsableRenderNode() && !SoftwareRenderingForced(); }

void ChooseCompositingPath() {
  if (MachineOffersGpu()) return;
  SetUnlessPresent("GDK_GL", "disable");
  SetUnlessPresent("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
  // Without compositing nothing reaches the UI process as DMA-BUF; its renderer
  // would still set itself up at the first load and keep ~4 MB in the UI process.
  SetUnlessPresent("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  // The engine's overlay scrollbars fade out from 2 s to 5 s after a page
  // shows them, 60 frames a second, each painted again in software (about a
  // fifth of a core); nothing in the engine's API stops the fade. Classic
  // scrollbars keep the window quiet once the page has loaded.
  SetUnlessPresent("GTK_OVERLAY_SCROLLING", "0");
}

const std::vector<std::string>& CompositingVariablesSet() { return variables_set; }

}  // namespace vexmor::platform
