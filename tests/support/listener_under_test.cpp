/*
 * Runs RunCallbackListener on its own thread with a clone of the recording application and a
 * loopback socket opened here. Start and stop both go through the global SignInGeneration, so a
 * second listener also advances the counter that the first was numbered from.
 */
#include "listener_under_test.h"

#include "core/fatal.h"
#include "core/sign_in/sign_in_generation.h"
#include "core/sign_in/sign_in_secret.h"

namespace vexmor::testing {

namespace {

constexpr std::string_view ServiceOrigin = "https://vexmor.com";

}  // namespace

ListenerUnderTest::ListenerUnderTest(ListenerTiming timing) : verifier_(MakeSignInVerifier()) {
  std::optional<FileDescriptor> socket = OpenLoopbackListener();
  std::optional<url::Url> origin = url::Url::Parse(ServiceOrigin);
  if (!socket || !origin) Fatal("test listener: no loopback socket or a bad origin");
  // Read the port now: the socket moves into the listener's context below.
  port_ = LocalPort(*socket).value_or(0);
  // fetch_add returns the old value, so from 4 both the counter and this generation become 5.
  const uint64_t generation = SignInGeneration.fetch_add(1) + 1;
  thread_ = std::thread(
      RunCallbackListener,
      ListenerContext{app_.Clone(), *std::move(origin), verifier_, *std::move(socket), generation},
      timing);
}

ListenerUnderTest::~ListenerUnderTest() {
  // Advance the counter before joining, or the join could wait on a listener that is still
  // current.
  SignInGeneration.fetch_add(1);
  thread_.join();
}

bool ListenerUnderTest::WaitUntilEnded(std::chrono::milliseconds timeout) {
  // The test's own handle stays; the listener's copy goes when it ends.
  return log().WaitForLiveHandles(1, timeout);
}

std::string ListenerUnderTest::RedeemUrlFor(const std::string& grant) const {
  return std::string(ServiceOrigin) + "/api/auth/desktop/redeem?g=" + grant + "&v=" + verifier_;
}

}  // namespace vexmor::testing
