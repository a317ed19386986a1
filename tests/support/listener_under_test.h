// One callback listener on a thread of the test's own, with a recording
// application and a verifier of its own. Dropping it supersedes the listener
// (as a newer sign-in would) and joins its thread.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "core/sign_in/callback_listener.h"
#include "recording_application.h"

namespace vexmor::testing {

class ListenerUnderTest {
 public:
  // The service origin is "https://vexmor.com".
  explicit ListenerUnderTest(ListenerTiming timing = {});
  ~ListenerUnderTest();

  uint16_t port() const { return port_; }
  const std::string& verifier() const { return verifier_; }
  WindowRequestLog& log() { return app_.log(); }
  // Whether the listener thread lets go of its context within the timeout.
  bool WaitUntilEnded(std::chrono::milliseconds timeout);
  // The redeem URL that a grant should load in the main window.
  std::string RedeemUrlFor(const std::string& grant) const;

 private:
  RecordingApplication app_;
  std::string verifier_;
  uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace vexmor::testing
