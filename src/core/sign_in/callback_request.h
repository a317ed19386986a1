// The browser's return to the sign-in listener: the judgement of one
// request's bytes and the response for each outcome.
//
// A request is accepted when, in this order:
//   1. its bytes, decoded as UTF-8 with U+FFFD for every invalid sequence,
//      have a first line (up to the first LF, less one CR before it) that
//      begins with exactly "GET ";
//   2. the target after it (up to the next space or the line's end), written
//      after "http://127.0.0.1", parses as an absolute URL;
//   3. that URL's path is exactly "/cb";
//   4. its query, split as application/x-www-form-urlencoded, has a pair
//      named "g" (only the first such pair counts);
//   5. that pair's value is 1 to 2047 bytes of ASCII letters, digits, "-",
//      "_" and ".";
//   6. the head has exactly one Host header (its name in any case), and its
//      value, less spaces and tabs around it, is the listener's own address:
//      "127.0.0.1:<port>" or "localhost:<port>" (the host in any case, the
//      port in decimal without leading zeros). A page that rebinds its own
//      name to 127.0.0.1 sends its own name here.
// Everything else is rejected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vexmor {

// The one-time value that the browser brings back in "g".
struct SignInGrant {
  std::string value;
};

struct Rejection {};

using CallbackOutcome = std::variant<SignInGrant, Rejection>;

inline constexpr size_t MaxSignInGrantBytes = 2047;

// Judges the bytes received on one connection (the request head as far as it
// was read; possibly empty or cut short) by the listener on `port`.
CallbackOutcome ParseCallbackRequest(std::string_view received, uint16_t port);

// The whole HTTP response for the outcome: "200 OK" with the accepted page or
// "404 Not Found" with the rejected page, each with the same five headers.
// The bytes are constants with no destructor, so a listener thread still
// answering while the process exits reads nothing destroyed.
std::string_view CallbackResponse(const CallbackOutcome& outcome);

}  // namespace vexmor
