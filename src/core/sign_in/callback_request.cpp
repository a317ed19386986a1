/*
 * Turns the bytes of one loopback request into a grant or a rejection and supplies the finished
 * response for either. ParseCallbackRequest first sanitizes the bytes into one local string; the
 * first line, the target and the header lines are views into it, so it must outlive them. The
 * target passes through the URL and form parsers to give the grant, and the same text is then
 * walked again for its Host header. The two responses are constants, so answering builds nothing
 * at run time.
 */
#include "core/sign_in/callback_request.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/settings.h"
#include "url/form_urlencoded.h"
#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/utf8.h"

namespace vexmor {

namespace {

constexpr std::string_view MethodPrefix = "GET ";
constexpr std::string_view TargetBase = "http://127.0.0.1";
constexpr std::string_view GrantKey = "g";

// Rule 1: the text up to the first LF, without it and one CR before it.
std::string_view FirstLine(std::string_view text) {
  // Without an LF, find gives npos and substr takes all that is there, so a request cut short
  // still has a first line.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Rules 1 and 2: the text after "GET " up to the next space; empty for any
// other method or spelling.
std::string_view RequestTarget(std::string_view first_line) {
  if (!first_line.starts_with(MethodPrefix)) return {};
  std::string_view rest = first_line.substr(MethodPrefix.size());
  // "GET /cb?g=a HTTP/1.1" gives "/cb?g=a". A bare "GET " gives an empty target, which parses as
  // the base alone and then fails on its path.
  return rest.substr(0, rest.find(' '));
}

// Plain range comparisons do not depend on the locale, and bytes above 0x7F simply fail, whether
// char is signed or not.
bool IsGrantCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// Rule 5.
bool IsValidGrant(std::string_view grant) {
  // The form parser has already decoded the value, so "%2D" counts as one byte, and a "+" has
  // become a space and is refused.
  return !grant.empty() && grant.size() <= MaxSignInGrantBytes &&
         std::all_of(grant.begin(), grant.end(), IsGrantCharacter);
}

// Rule 4: the value of the first pair named "g", later ones never looked at.
std::optional<std::string> FirstGrantValue(const url::Url& target) {
  for (auto& [name, value] : url::ParseFormUrlencoded(target.query().value_or(""))) {
    // Stops at the first match even if its value is unusable: "g=&g=abc" yields the empty value,
    // which IsValidGrant refuses.
    if (name == GrantKey) return std::move(value);
  }
  return std::nullopt;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

std::string_view TrimSpacesAndTabs(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Some other character exists here, so the second search cannot fail: for " a " both positions
  // are 1 and the length is 1.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Rule 6. The header lines follow the first line up to the empty line that
// ends the head, or to the end of what was received.
bool HostIsTheListener(std::string_view text, uint16_t port) {
  const std::string port_suffix = ":" + std::to_string(port);
  int hosts = 0;
  bool own = false;
  // At the top of each pass `rest` is empty or begins with an LF, which is why one character can
  // be dropped blindly. With no LF at all it starts empty, no Host is found and the request is
  // refused.
  std::string_view rest = text.substr(std::min(text.size(), text.find('\n')));
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the LF that ended the previous line
    const std::string_view line = FirstLine(rest);
    // A line holding only CR LF is empty here too, so a "Host:" in a body is not counted.
    if (line.empty()) break;
    rest = rest.substr(std::min(rest.size(), rest.find('\n')));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos ||
        !EqualsIgnoringAsciiCase(line.substr(0, colon), "Host")) {
      continue;
    }
    ++hosts;
    const std::string_view value = TrimSpacesAndTabs(line.substr(colon + 1));
    // For port 8080, "localhost:8080" loses 5 of its 14 characters and leaves "localhost". The min
    // keeps the subtraction from wrapping when the value is shorter than the suffix.
    const std::string_view host =
        value.substr(0, value.size() - std::min(value.size(), port_suffix.size()));
    // Each Host line overwrites the last verdict, which is harmless because the count must be
    // exactly 1.
    own = value.ends_with(port_suffix) &&
          std::any_of(LoopbackHosts.begin(), LoopbackHosts.end(), [&](std::string_view loopback) {
            return EqualsIgnoringAsciiCase(host, loopback);
          });
  }
  return hosts == 1 && own;
}

constexpr std::string_view FrameHead =
    "<!doctype html><html lang=\"ru\"><meta charset=\"utf-8\"><title>Vexmor</title><style>"
    "body{margin:0;height:100vh;display:grid;place-items:center;text-align:center;"
    "background:#0b0b0d;color:#f2f2f3;font:16px system-ui,sans-serif}p{color:#a5a5ad}"
    "</style><main>";
constexpr std::string_view FrameTail = "</main></html>";
constexpr std::string_view AcceptedStatus = "200 OK";
constexpr std::string_view AcceptedFragment =
    "<h1>Готово</h1><p>Вы вошли. Вернитесь в приложение Vexmor, эту вкладку можно "
    "закрыть.</p>";
constexpr std::string_view RejectedStatus = "404 Not Found";
constexpr std::string_view RejectedFragment =
    "<h1>Vexmor</h1><p>Эта страница нужна только для входа в приложение.</p>";

// Starts at 1 so that 0 still has a digit; 999 gives 3 and 1000 gives 4.
constexpr size_t DecimalDigits(size_t value) {
  size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The response's bytes, built when the program is compiled: an array has no
// destructor, unlike a function-local static string.
template <const std::string_view& Status, const std::string_view& Fragment>
constexpr auto BuildResponse() {
  // size() counts bytes, not characters, which is what Content-Length needs for the Cyrillic text.
  constexpr size_t body_size = FrameHead.size() + Fragment.size() + FrameTail.size();
  constexpr std::string_view before_status = "HTTP/1.1 ";
  constexpr std::string_view before_length =
      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  constexpr std::string_view after_length =
      "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n";
  // The size must equal the sum of the pieces appended below: one too small fails the compile, one
  // too large leaves zero bytes at the end of the response.
  std::array<char, before_status.size() + Status.size() + before_length.size() +
                       DecimalDigits(body_size) + after_length.size() + body_size>
      bytes{};
  auto out = bytes.begin();
  auto append = [&](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
  append(before_status);
  append(Status);
  append(before_length);
  // Steps over the digits first, then fills them in from the right: 512 is written as 2, 1, 5,
  // each one place further left.
  out += DecimalDigits(body_size);
  for (size_t left = body_size, written = 0; written < DecimalDigits(body_size); ++written) {
    *(out - 1 - written) = static_cast<char>('0' + left % 10);
    left /= 10;
  }
  append(after_length);
  append(FrameHead);
  append(Fragment);
  append(FrameTail);
  return bytes;
}

constexpr auto AcceptedResponse = BuildResponse<AcceptedStatus, AcceptedFragment>();
constexpr auto RejectedResponse = BuildResponse<RejectedStatus, RejectedFragment>();

}  // namespace

CallbackOutcome ParseCallbackRequest(std::string_view received, uint16_t port) {
  // A named string, not a temporary, because `target` points into it.
  const std::string text = url::Utf8Sanitize(received);
  const std::string_view target = RequestTarget(FirstLine(text));

  // Rule 2. Scheme, host, port, user information and fragment of the result
  // are not examined.
  std::string absolute(TargetBase);
  absolute.append(target);
  const std::optional<url::Url> parsed = url::Url::Parse(absolute);
  if (!parsed) return Rejection{};

  // Rule 3.
  if (parsed->SerializedPath() != CallbackPath) return Rejection{};

  std::optional<std::string> grant = FirstGrantValue(*parsed);
  if (!grant || !IsValidGrant(*grant)) return Rejection{};
  // Every failure returns the same Rejection, so the response does not tell which rule refused the
  // request.
  if (!HostIsTheListener(text, port)) return Rejection{};
  return SignInGrant{*std::move(grant)};
}

std::string_view CallbackResponse(const CallbackOutcome& outcome) {
  if (std::holds_alternative<SignInGrant>(outcome)) {
    // The array has no terminating NUL, so callers must go by the view's size.
    return {AcceptedResponse.data(), AcceptedResponse.size()};
  }
  return {RejectedResponse.data(), RejectedResponse.size()};
}

}  // namespace vexmor
