// The "single-instance" facility: one running instance per user session and
// identifier, kept by the application's name on the D-Bus session bus. A
// later start hands its arguments, working directory and activation token
// to the running instance and ends there with status 0.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/window_requests.h"
#include "platform/facility.h"

namespace vexmor::platform {

// Called in the running instance, on the main thread, for every later start,
// with its activation token (empty when it had none).
using SecondInstanceHandler =
    std::function<void(ApplicationHandle& app, std::vector<std::string> args, std::string cwd,
                       std::string activation_token)>;

std::unique_ptr<Facility> MakeSingleInstanceFacility(SecondInstanceHandler handler);

}  // namespace vexmor::platform
