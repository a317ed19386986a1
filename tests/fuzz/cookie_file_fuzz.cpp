// The cookie file is read from disk at every start: any bytes must give
// cookies or a fault without a crash, and cookies that were read must survive
// being written and read again unchanged, in both forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cookies/cookie_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Cookies = std::vector<vexmor::StoredCookie>;
  vexmor::CookieKey key{};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = vexmor::OpenCookieFile(bytes, &key);
  const auto* cookies = std::get_if<Cookies>(&read);
  if (!cookies) return 0;
  const auto clear = vexmor::OpenCookieFile(vexmor::ClearCookies(*cookies), nullptr);
  const auto sealed = vexmor::OpenCookieFile(vexmor::SealCookies(*cookies, key), &key);
  if (!std::holds_alternative<Cookies>(clear) || std::get<Cookies>(clear) != *cookies ||
      !std::holds_alternative<Cookies>(sealed) || std::get<Cookies>(sealed) != *cookies)
    std::abort();
  return 0;
}
