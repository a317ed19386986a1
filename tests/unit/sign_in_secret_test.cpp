#include "core/sign_in_secret.h"

#include <gtest/gtest.h>

#include <set>

namespace vexmor {
namespace {

bool IsBase64UrlText(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

// RFC 7636 appendix B: the octets, their verifier text and its S256 challenge.
// The challenge is taken over the 43 characters of text, not over the octets.
TEST(SignInSecret, MatchesTheS256ExampleOfRfc7636) {
  const std::array<uint8_t, SignInVerifierBytes> octets = {
      116, 24,  223, 180, 151, 153, 224, 37,  79, 250, 96,  125, 216, 173, 187, 186,
      22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,   88,  83,  132, 141, 121};
  const std::string verifier = SignInVerifierFromBytes(octets);
  EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  EXPECT_EQ(SignInChallenge(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(SignInSecret, FreshVerifiersAre43UrlSafeCharactersAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string verifier = MakeSignInVerifier();
    const std::string challenge = SignInChallenge(verifier);
    for (const std::string& text : {verifier, challenge}) {
      EXPECT_EQ(text.size(), 43u) << text;
      EXPECT_TRUE(IsBase64UrlText(text)) << text;
    }
    EXPECT_TRUE(seen.insert(verifier).second) << "repeated verifier " << verifier;
  }
}

}  // namespace
}  // namespace vexmor
