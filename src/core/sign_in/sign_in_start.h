// The start of a desktop sign-in: a loopback listener on its own thread, a
// fresh verifier, and the system browser sent to the service's desktop sign-in
// address with the challenge and the listener's port.
#pragma once

#include <functional>
#include <optional>

#include "core/open_external.h"
#include "core/sign_in/callback_listener.h"
#include "core/sign_in/loopback_socket.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor {

// Called by the navigation callback for a sign-in start address. Returns once
// the browser URL has gone to the opener and the listener thread runs; when no
// loopback port can be opened it returns having changed nothing.
//
// The steps, in this order:
//   1. copy the application handle and the service origin for the listener;
//   2. open the listening socket on 127.0.0.1 port 0; on failure return, with
//      nothing opened, no thread started and SignInGeneration unchanged;
//   3. read the socket's local port; on failure close it and return as in 2;
//   4. draw 32 bytes from the system's secure random source (its failure is
//      fatal);
//   5. the verifier is their base64url text without padding;
//   6. the challenge is the base64url text of the verifier's SHA-256 digest;
//   7. add 1 to SignInGeneration; the new value is this start's generation;
//   8. build the browser URL: DesktopSignInPath resolved against the service
//      origin, with the pairs "ch" (the challenge) and "port", in that order;
//   9. give it to OpenExternal, without learning whether the browser opened;
//  10. start the listener on a new thread (unnamed, default stack, never
//      joined) with the handle, the origin, the verifier, the socket and the
//      generation; a thread that cannot start is fatal.
// The socket listens before the browser is sent anywhere, so a browser that
// comes back at once finds its connection queued.
void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener);

// What a start takes from its surroundings besides its arguments. Tests give
// a socket source that fails, and shorter listener waits.
struct SignInStartEnvironment {
  std::function<std::optional<FileDescriptor>()> open_listener = OpenLoopbackListener;
  ListenerTiming timing;
};

void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener,
                        const SignInStartEnvironment& environment);

}  // namespace vexmor
