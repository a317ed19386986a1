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

bool SoftwareRenderingForced() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool MachineOffersGpu() { return HasUsableRenderNode() && !SoftwareRenderingForced(); }

void ChooseCompositingPath() {
  if (MachineOffersGpu()) return;
  setenv("GDK_GL", "disable", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

}  // namespace vexmor::platform
