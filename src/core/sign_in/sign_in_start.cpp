#include "core/sign_in/sign_in_start.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/fatal.h"
#include "core/sign_in/sign_in_generation.h"
#include "core/sign_in/sign_in_secret.h"
#include "core/sign_in/sign_in_urls.h"

namespace vexmor {

namespace {

// An unnamed thread with the default stack, never joined.
void StartListenerThread(ListenerContext context, ListenerTiming timing) {
  try {
    std::thread(RunCallbackListener, std::move(context), timing).detach();
  } catch (const std::system_error& error) {
    Fatal(std::string("cannot start the sign-in listener thread: ") + error.what());
  }
}

}  // namespace

void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener) {
  StartDesktopSignIn(app, service_origin, opener, SignInStartEnvironment{});
}

void StartDesktopSignIn(ApplicationHandle& app, const url::Url& service_origin, Opener& opener,
                        const SignInStartEnvironment& environment) {
  // 1. The listener's own copies of the handle and the origin.
  std::unique_ptr<ApplicationHandle> listener_app = app.Clone();
  url::Url listener_origin = service_origin;

  // 2, 3. A listening loopback socket and its port, or nothing changes (the
  // socket, if any, closes as it goes).
  std::optional<FileDescriptor> socket = environment.open_listener();
  if (!socket) return;
  const std::optional<uint16_t> port = LocalPort(*socket);
  if (!port) return;

  // 4 to 6. A fresh secret and its digest.
  std::string verifier = MakeSignInVerifier();
  const std::string challenge = SignInChallenge(verifier);

  // 7. This start supersedes every earlier listener.
  const uint64_t generation = SignInGeneration.fetch_add(1) + 1;

  // 8, 9. The browser goes to the desktop sign-in address.
  OpenExternal(DesktopSignInUrl(service_origin, challenge, *port), opener);

  // 10. The listener takes everything else with it.
  StartListenerThread(ListenerContext{std::move(listener_app), std::move(listener_origin),
                                      std::move(verifier), *std::move(socket), generation},
                      environment.timing);
}

}  // namespace vexmor
