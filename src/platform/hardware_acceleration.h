// How the web view composites, by what the machine offers.
#pragma once

#include <string>
#include <vector>

namespace vexmor::platform {

// Whether the machine offers a GPU this user may render on. With one, the
// web view keeps the engine's default policy; without one, GL would be
// emulated in software, which costs several cores for seconds after every
// load and a hundred megabytes more, so hardware acceleration is switched off.
bool MachineOffersGpu();

// The same choice for the whole process, made before GTK and WebKit read the
// environment (so while the process has one thread). Without a GPU, GDK is
// told not to probe GLX for its visuals and WebKit not to probe EGL in the UI
// and web processes: through the software rasteriser each probe costs tens of
// milliseconds on the way to the first request, for a GL path that hardware
// acceleration switched off never uses. Nor does it set up the DMA-BUF
// renderer that only composited frames use, and the window and the web
// processes use classic scrollbars instead of overlay ones, whose fading
// would be repainted in software for seconds after every load. A value the
// user set is kept.
void ChooseCompositingPath();

// The variables ChooseCompositingPath set in this process. They describe this
// process's rendering only, so programs it starts must not inherit them.
const std::vector<std::string>& CompositingVariablesSet();

}  // namespace vexmor::platform
