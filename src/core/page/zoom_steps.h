// The page zoom: fixed steps from 30% to 300%, 100% among them.
#pragma once

#include <array>

namespace vexmor {

inline constexpr std::array<double, 15> ZoomSteps = {0.3, 0.5,  0.67, 0.8,  0.9, 1.0,  1.1, 1.25,
                                                     1.5, 1.75, 2.0,  2.25, 2.5, 2.75, 3.0};
inline constexpr double DefaultZoom = 1.0;

// Whether `zoom` is a level the shell can show: finite and within the steps.
bool IsZoomLevel(double zoom);

// The step above or below `zoom` (which need not be a step itself); at the
// last step, that step.
double ZoomIn(double zoom);
double ZoomOut(double zoom);

}  // namespace vexmor
