// The start of a desktop sign-in: a loopback listener on its own thread, a
// fresh verifier, and the system browser sent to the service's desktop sign-in
// address with the challenge and the listener's port.
#pragma once

#include <functional>
#include <optional>

#include "core/callback_listener.h"
#include "core/loopback_socket.h"
#include "core/open_external.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor {

// Called by the navigation callback for a sign-in start address. Returns once
// the browser URL has gone to the opener and the listener thread runs; when no
// loopback port can be opened it returns having changed nothing.
void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener);

// What a start takes from its surroundings besides its arguments. Tests give
// a socket source that fails, and shorter listener waits.
struct SignInStartEnvironment {
  std::function<std::optional<Socket>()> open_listener = OpenLoopbackListener;
  ListenerTiming timing;
};

void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener,
                        const SignInStartEnvironment& environment);

}  // namespace vexmor
