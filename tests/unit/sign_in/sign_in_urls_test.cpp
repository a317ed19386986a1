#include "core/sign_in/sign_in_urls.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

constexpr std::string_view Challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
constexpr std::string_view Verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";

struct OriginCase {
  const char* why;
  const char* origin;
  const char* address;  // the origin part every sign-in address keeps
};

// Only scheme, user information, host and port of the origin survive.
const OriginCase Origins[] = {
    {"the default origin", "https://vexmor.com", "https://vexmor.com"},
    {"an explicit port stays", "http://localhost:5173", "http://localhost:5173"},
    {"a default port is dropped by the parser", "https://vexmor.com:443/", "https://vexmor.com"},
    {"path, query and fragment are dropped", "http://127.0.0.1:8080/some/path?x=1#frag",
     "http://127.0.0.1:8080"},
    {"user information stays", "https://user:secret@dev.example:8443/app/",
     "https://user:secret@dev.example:8443"},
    {"an IPv6 host keeps its brackets", "http://[::1]:3000/x", "http://[::1]:3000"},
};

TEST(SignInUrls, BrowserUrlIsTheDesktopSignInPathWithChallengeAndPort) {
  for (const OriginCase& c : Origins) {
    const url::Url origin = *url::Url::Parse(c.origin);
    EXPECT_EQ(
        DesktopSignInUrl(origin, Challenge, 49152).Serialize(),
        std::string(c.address) + "/api/auth/desktop?ch=" + std::string(Challenge) + "&port=49152")
        << c.why;
  }
}

TEST(SignInUrls, PortIsWrittenInDecimalWithoutLeadingZeros) {
  const url::Url origin = *url::Url::Parse("https://vexmor.com");
  for (uint16_t port : {1, 80, 65535}) {
    EXPECT_EQ(DesktopSignInUrl(origin, Challenge, port).query(),
              "ch=" + std::string(Challenge) + "&port=" + std::to_string(port));
  }
}

TEST(SignInUrls, RedeemUrlIsTheRedeemPathWithGrantThenVerifier) {
  for (const OriginCase& c : Origins) {
    const url::Url origin = *url::Url::Parse(c.origin);
    EXPECT_EQ(RedeemUrl(origin, "Grant-1_x.y", Verifier).Serialize(),
              std::string(c.address) +
                  "/api/auth/desktop/redeem?g=Grant-1_x.y&v=" + std::string(Verifier))
        << c.why;
  }
}

}  // namespace
}  // namespace vexmor
