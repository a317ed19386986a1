// Any bytes a client may send, as far as the listener reads them: the
// judgement never crashes, an accepted grant always obeys the grant rules,
// and it always reaches the redeem address unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/sign_in/callback_request.h"
#include "core/sign_in/sign_in_urls.h"

namespace {

constexpr size_t RequestBufferSize = 8192;

bool IsGrantCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexmor;
  const std::string_view received(reinterpret_cast<const char*>(data),
                                  std::min(size, RequestBufferSize));
  const CallbackOutcome outcome = ParseCallbackRequest(received, 4321);
  Check(!CallbackResponse(outcome).empty());

  if (const auto* grant = std::get_if<SignInGrant>(&outcome)) {
    Check(received.starts_with("GET "));
    Check(!grant->value.empty() && grant->value.size() <= MaxSignInGrantBytes);
    Check(std::all_of(grant->value.begin(), grant->value.end(), IsGrantCharacter));

    static const url::Url origin = *url::Url::Parse("https://vexmor.com/x?y#z");
    const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    Check(RedeemUrl(origin, grant->value, verifier).Serialize() ==
          "https://vexmor.com/api/auth/desktop/redeem?g=" + grant->value + "&v=" + verifier);
  }
  return 0;
}
