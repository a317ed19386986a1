#include "core/page/zoom_steps.h"

#include <cmath>

namespace vexmor {
namespace {

// Levels closer than this to a step count as that step, so that a level read
// back from text (1.1 as 1.1000000000000001) moves to the next step.
constexpr double Tolerance = 1e-6;

}  // namespace

bool IsZoomLevel(double zoom) {
  return std::isfinite(zoom) && zoom >= ZoomSteps.front() - Tolerance &&
         zoom <= ZoomSteps.back() + Tolerance;
}

double ZoomIn(double zoom) {
  for (double step : ZoomSteps)
    if (step > zoom + Tolerance) return step;
  return ZoomSteps.back();
}

double ZoomOut(double zoom) {
  for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
    if (*step < zoom - Tolerance) return *step;
  return ZoomSteps.front();
}

}  // namespace vexmor
