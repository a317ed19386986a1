// The one-shot loopback listener of a desktop sign-in. It runs on a thread of
// its own, answers the browser's return to "/cb?g=<grant>", then loads the
// service's redeem address in the main window and brings the window forward.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/sign_in/loopback_socket.h"
#include "core/window_requests.h"
#include "url/url.h"

namespace vexmor {

// The listener's waits. The defaults are the product's; tests shorten them.
struct ListenerTiming {
  // How long the listener waits for the browser, from the moment it starts.
  std::chrono::milliseconds lifetime = std::chrono::seconds(900);
  // The longest wait for a connection in one turn of the accept loop; the
  // deadline and the generation are checked between turns.
  std::chrono::milliseconds accept_turn = std::chrono::milliseconds(200);
  // How long an accepted connection may take to send its whole request head,
  // from the moment it was accepted; bytes that trickle in do not extend it.
  std::chrono::milliseconds head_timeout = std::chrono::seconds(5);
};

// Everything one listener owns, moved to its thread whole.
struct ListenerContext {
  std::unique_ptr<ApplicationHandle> app;  // reaches the window labelled "main"
  url::Url service_origin;                 // the base of the redeem address
  std::string verifier;   // SignInVerifier; never leaves memory but in the redeem URL
  FileDescriptor socket;  // bound to 127.0.0.1 and listening
  uint64_t generation;    // this start's SignInGeneration value
};

// Accepts and reads connections side by side until a grant is accepted, the
// lifetime is over, or a newer sign-in has started; then closes the listening
// socket. Connections open at the end of the lifetime or at a newer start are
// still answered, and the first grant among them still counts. When all
// MaxOpenCallbackConnections are open and another one waits, the one that has
// sent nothing for the longest is closed unanswered to make room, so idle or
// trickling clients cannot keep the browser's return waiting. Blocks the
// calling thread for that long and reports nothing.
void RunCallbackListener(ListenerContext context, ListenerTiming timing = {});

}  // namespace vexmor
