// The secret of one desktop sign-in and its digest: the proof key of RFC 7636
// with the S256 method.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexmor {

inline constexpr size_t SignInVerifierBytes = 32;

// SignInVerifier: 32 bytes from getrandom(2) in base64url without padding,
// always 43 characters. Ends the process with "system random" and the error
// when the system's random source fails.
std::string MakeSignInVerifier();

// The verifier text of the given random bytes.
std::string SignInVerifierFromBytes(const std::array<uint8_t, SignInVerifierBytes>& bytes);

// SignInChallenge: base64url without padding of SHA-256 over the verifier's
// ASCII text (not over the random bytes), always 43 characters.
std::string SignInChallenge(std::string_view verifier);

}  // namespace vexmor
