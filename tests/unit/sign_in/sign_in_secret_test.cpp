#include "core/sign_in/sign_in_secret.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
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
      116, 24,  223, 180, 151, 153, 224, 37,  79, 250, 96, 125, 216, 173, 187, 186,
      22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,  88,  83,  132, 141, 121};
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

// Makes every getrandom(2) of this process fail with EIO, as a broken random
// source would. Used in a death test's child only.
void BreakSystemRandom() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::abort();
  }
}

TEST(SignInSecretDeathTest, FailingRandomSourceEndsTheProcess) {
  EXPECT_DEATH(
      {
        BreakSystemRandom();
        MakeSignInVerifier();
      },
      "^system random: Input/output error\n$");
}

}  // namespace
}  // namespace vexmor
