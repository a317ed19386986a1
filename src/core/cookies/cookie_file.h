// The shell's cookie file: the persistent cookies of the web profile, sealed
// with AES-256-GCM under a key kept in the desktop's keyring, or in clear
// where no keyring gives one. Layout: "VXCK", the version (1), the form (0
// clear, 1 sealed); a sealed file then holds a 12-byte nonce, the sealed
// cookies and the 16-byte tag, the six header bytes authenticated with them.
// The cookies: a 32-bit count, then per cookie its name, value, domain and
// path (each a 32-bit length and its bytes), its expiry (64-bit Unix
// seconds), its flags (1 Secure, 2 HttpOnly) and its SameSite byte; every
// number little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexmor {

enum class SameSite : uint8_t { None = 0, Lax = 1, Strict = 2 };

// A cookie that outlives the process: one with an expiry.
struct StoredCookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  int64_t expires = 0;  // Unix seconds
  bool secure = false;
  bool http_only = false;
  SameSite same_site = SameSite::None;

  bool operator==(const StoredCookie&) const = default;
};

inline constexpr std::size_t CookieKeyBytes = 32;
using CookieKey = std::array<uint8_t, CookieKeyBytes>;

// 32 bytes from the system's random source.
CookieKey MakeCookieKey();

// The file's bytes, sealed under `key` with a fresh random nonce.
std::string SealCookies(const std::vector<StoredCookie>& cookies, const CookieKey& key);

// The file's bytes in clear, for a profile without a key.
std::string ClearCookies(const std::vector<StoredCookie>& cookies);

// Why a file's bytes give no cookies; each has the short word a file set
// aside is named with (core/storage/stored_file.h).
enum class CookieFileFault {
  NotCookies,    // another kind of file
  OtherVersion,  // a version this shell does not read
  Truncated,     // shorter than its header, its nonce and tag or its cookies say
  NeedsKey,      // sealed, and no key was given
  WrongKey,      // the key does not open it, or its bytes were changed
  Malformed,     // opened, but the cookies are not in the layout above
};
std::string_view CookieFileFaultWord(CookieFileFault fault);

// Whether the bytes are a sealed file (a key is needed to open them).
bool IsSealedCookieFile(std::string_view bytes);

// The cookies a file holds; `key` may be null for a clear file.
std::variant<std::vector<StoredCookie>, CookieFileFault> OpenCookieFile(std::string_view bytes,
                                                                        const CookieKey* key);

}  // namespace vexmor
