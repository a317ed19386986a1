#include "core/sign_in/sign_in_secret.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "core/fatal.h"
#include "core/sign_in/base64url.h"

namespace vexmor {

namespace {

// Fills `bytes` from the kernel's random source. getrandom(2) blocks only until
// the pool is first initialised and returns at most 256 bytes per call whole,
// but a signal may still cut it short, so it is called until the buffer is full.
void DrawSystemRandom(std::span<uint8_t> bytes) {
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fatal(std::string("system random: ") + std::strerror(errno));
    }
    filled += static_cast<size_t>(got);
  }
}

}  // namespace

std::string MakeSignInVerifier() {
  std::array<uint8_t, SignInVerifierBytes> bytes;
  DrawSystemRandom(bytes);
  return SignInVerifierFromBytes(bytes);
}

std::string SignInVerifierFromBytes(const std::array<uint8_t, SignInVerifierBytes>& bytes) {
  return Base64UrlEncode(bytes);
}

std::string SignInChallenge(std::string_view verifier) {
  std::array<uint8_t, EVP_MAX_MD_SIZE> digest;
  unsigned int digest_size = 0;
  if (EVP_Digest(verifier.data(), verifier.size(), digest.data(), &digest_size, EVP_sha256(),
                 nullptr) != 1) {
    Fatal("SHA-256 digest of the sign-in verifier failed");
  }
  return Base64UrlEncode(std::span<const uint8_t>(digest.data(), digest_size));
}

}  // namespace vexmor
