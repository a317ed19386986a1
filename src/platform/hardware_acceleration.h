// How the web view composites, by what the machine offers.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

// A machine with a GPU this user may render on keeps the engine's default
// policy. Without one, GL would be emulated in software, which costs several
// cores for seconds after every load and a hundred megabytes more, so
// hardware acceleration is switched off.
void ChooseHardwareAcceleration(WebKitSettings* settings);

}  // namespace vexmor::platform
