/*
 * Turns a list of cookies into the bytes of a cookie file and back, either in clear or sealed with
 * AES-256-GCM under a caller's key. Both forms open with the same six-byte header and carry the
 * same serialised list, so writing differs only in what wraps the output of Serialise, and reading
 * ends in Deserialise either way. Opening checks the header first, then authenticates a sealed
 * body, and parses decrypted bytes only once the tag has matched. Unusable input comes back as a
 * CookieFileFault, while a failure of the random source or of encryption ends in Fatal.
 */
#include "core/cookies/cookie_file.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

#include "core/fatal.h"

namespace vexmor {
namespace {

constexpr std::string_view Magic = "VXCK";
constexpr uint8_t Version = 1;
constexpr uint8_t ClearForm = 0;
constexpr uint8_t SealedForm = 1;
// Four bytes of Magic, one of version, one of form: offsets 4 and 5 in OpenCookieFile depend on
// this order.
constexpr std::size_t HeaderBytes = 6;
// The nonce length GCM uses by default in OpenSSL, so neither direction sets it; another value
// here would need an explicit call in both.
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;
constexpr uint8_t SecureFlag = 1;
constexpr uint8_t HttpOnlyFlag = 2;

std::string Header(uint8_t form) {
  std::string header(Magic);
  header.push_back(static_cast<char>(Version));
  header.push_back(static_cast<char>(form));
  return header;
}

// Least significant byte first, whatever the machine's byte order: 258 in 4 bytes becomes 02 01 00
// 00. Reader::Number undoes exactly this.
void PutNumber(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size(), 4);
  out.append(text);
}

// A 4-byte count, then the cookies back to back without separators. The field order and widths
// must match Deserialise; a cookie with four empty texts takes 4 * 4 + 8 + 1 + 1 = 26 bytes.
std::string Serialise(const std::vector<StoredCookie>& cookies) {
  std::string out;
  PutNumber(out, cookies.size(), 4);
  for (const StoredCookie& cookie : cookies) {
    for (std::string_view text : {cookie.name, cookie.value, cookie.domain, cookie.path})
      PutText(out, text);
    PutNumber(out, static_cast<uint64_t>(cookie.expires), 8);
    out.push_back(static_cast<char>((cookie.secure ? SecureFlag : 0) |
                                    (cookie.http_only ? HttpOnlyFlag : 0)));
    out.push_back(static_cast<char>(cookie.same_site));
  }
  return out;
}

// Reads the serialised cookies front to back; any shortfall is a fault.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  // On a shortfall nothing is consumed and `value` keeps its content. The cast to uint8_t comes
  // before widening, as a signed char of 0x80 or more would otherwise fill the upper bits with
  // ones.
  bool Number(uint64_t& value, int bytes) {
    if (rest_.size() < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{static_cast<uint8_t>(rest_[i])} << (8 * i);
    rest_.remove_prefix(bytes);
    return true;
  }

  // A failure may come after the length was consumed, so the reader is of no use afterwards;
  // Deserialise gives up at the first false.
  bool Text(std::string& text) {
    uint64_t size = 0;
    if (!Number(size, 4) || rest_.size() < size) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::variant<std::vector<StoredCookie>, CookieFileFault> Deserialise(std::string_view bytes) {
  Reader reader(bytes);
  uint64_t count = 0;
  if (!reader.Number(count, 4)) return CookieFileFault::Truncated;
  std::vector<StoredCookie> cookies;
  // The count is not used to reserve memory: one larger than the data holds simply runs into
  // Truncated at the first missing field.
  for (uint64_t i = 0; i < count; ++i) {
    StoredCookie cookie;
    uint64_t expires = 0, flags = 0, same_site = 0;
    if (!reader.Text(cookie.name) || !reader.Text(cookie.value) || !reader.Text(cookie.domain) ||
        !reader.Text(cookie.path) || !reader.Number(expires, 8) || !reader.Number(flags, 1) ||
        !reader.Number(same_site, 1)) {
      return CookieFileFault::Truncated;
    }
    // Checked before the casts below, so an unknown flag bit (a flags byte of 4, say) or a
    // same_site above Strict is refused instead of becoming an invalid enum value.
    if ((flags & ~uint64_t{SecureFlag | HttpOnlyFlag}) != 0 ||
        same_site > static_cast<uint8_t>(SameSite::Strict)) {
      return CookieFileFault::Malformed;
    }
    cookie.expires = static_cast<int64_t>(expires);
    cookie.secure = flags & SecureFlag;
    cookie.http_only = flags & HttpOnlyFlag;
    cookie.same_site = static_cast<SameSite>(same_site);
    cookies.push_back(std::move(cookie));
  }
  if (!reader.AtEnd()) return CookieFileFault::Malformed;
  return cookies;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewCipherContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) Fatal("cookie file: no cipher context");
  return context;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

CookieKey MakeCookieKey() {
  CookieKey key;
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) Fatal("cookie key: no random");
  return key;
}

std::string_view CookieFileFaultWord(CookieFileFault fault) {
  switch (fault) {
    case CookieFileFault::NotCookies:
      return "not-cookies";
    case CookieFileFault::OtherVersion:
      return "other-version";
    case CookieFileFault::Truncated:
      return "truncated";
    case CookieFileFault::NeedsKey:
      return "needs-key";
    case CookieFileFault::WrongKey:
      return "wrong-key";
    case CookieFileFault::Malformed:
      return "malformed";
  }
  return "unusable";
}

std::string ClearCookies(const std::vector<StoredCookie>& cookies) {
  return Header(ClearForm) + Serialise(cookies);
}

std::string SealCookies(const std::vector<StoredCookie>& cookies, const CookieKey& key) {
  const std::string header = Header(SealedForm);
  const std::string plain = Serialise(cookies);
  std::string out = header;
  // GCM ciphertext is as long as its plaintext, so the final size is known up front: an empty list
  // gives 6 + 12 + 4 + 16 = 38 bytes. `nonce` and `sealed` point into this buffer, which must not
  // be resized after this.
  out.resize(HeaderBytes + NonceBytes + plain.size() + TagBytes);
  unsigned char* nonce = Bytes(out) + HeaderBytes;
  // Drawn anew for each sealing, since GCM loses its protection when a nonce repeats under one
  // key.
  if (RAND_bytes(nonce, NonceBytes) != 1) Fatal("cookie file: no random");
  unsigned char* sealed = nonce + NonceBytes;

  CipherContext context = NewCipherContext();
  int length = 0;
  // The update with a null output feeds the header in as authenticated data: it stays readable,
  // but changing it makes the tag fail. The tag can be fetched only after the final step.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(header),
                        static_cast<int>(header.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), sealed, &length, Bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), sealed + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, sealed + plain.size()) !=
          1) {
    Fatal("cookie file: sealing failed");
  }
  return out;
}

// Looks at the header alone; a file that passes may still be truncated or need another key.
bool IsSealedCookieFile(std::string_view bytes) {
  return bytes.size() >= HeaderBytes && bytes.substr(0, HeaderBytes) == Header(SealedForm);
}

std::variant<std::vector<StoredCookie>, CookieFileFault> OpenCookieFile(std::string_view bytes,
                                                                        const CookieKey* key) {
  if (bytes.size() < HeaderBytes) {
    // Too short for a header: a prefix of Magic counts as cut short, so "VX" and an empty file
    // give Truncated, while "AB" gives NotCookies.
    const std::size_t compared = std::min(bytes.size(), Magic.size());
    return bytes.substr(0, compared) == Magic.substr(0, compared) ? CookieFileFault::Truncated
                                                                  : CookieFileFault::NotCookies;
  }
  if (bytes.substr(0, Magic.size()) != Magic) return CookieFileFault::NotCookies;
  if (static_cast<uint8_t>(bytes[Magic.size()]) != Version) return CookieFileFault::OtherVersion;
  const uint8_t form = static_cast<uint8_t>(bytes[Magic.size() + 1]);
  const std::string_view header = bytes.substr(0, HeaderBytes);
  const std::string_view body = bytes.substr(HeaderBytes);
  if (form == ClearForm) return Deserialise(body);
  if (form != SealedForm) return CookieFileFault::NotCookies;
  // Keeps the subtraction in `sealed` below from wrapping around; exactly 28 bytes would leave an
  // empty ciphertext.
  if (body.size() < NonceBytes + TagBytes) return CookieFileFault::Truncated;
  if (!key) return CookieFileFault::NeedsKey;

  const std::string_view nonce = body.substr(0, NonceBytes);
  const std::string_view sealed = body.substr(NonceBytes, body.size() - NonceBytes - TagBytes);
  std::string tag(body.substr(body.size() - TagBytes));
  std::string plain(sealed.size(), '\0');
  CipherContext context = NewCipherContext();
  int length = 0;
  // The header must be fed in as it was when sealing, and the tag set before the final step, which
  // is where it is compared. Until that succeeds `plain` holds unauthenticated bytes.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), Bytes(nonce)) !=
          1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(header),
                        static_cast<int>(header.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(sealed),
                        static_cast<int>(sealed.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, Bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &length) != 1) {
    // A sealed file cut short fails its tag as well: either way the key
    // does not open these bytes.
    return CookieFileFault::WrongKey;
  }
  return Deserialise(plain);
}

}  // namespace vexmor
