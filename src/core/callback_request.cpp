/*
 * Turns the raw text of an HTTP request into a sign-in grant or a rejection, and supplies the page
 * for each outcome. ParseCallbackRequest narrows its input step by step: first line, request
 * target, URL, path, then the grant in the query. A step that fails gives the same Rejection, with
 * no reason attached. CallbackResponse asks only which alternative the outcome holds, so the
 * grant's text never reaches the page.
 */
#include "core/callback_request.h"

#include <algorithm>
#include <optional>

#include "core/settings.h"
#include "url/form_urlencoded.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"
#include "url/url.h"

namespace vexmor {

namespace {

constexpr std::string_view kMethodPrefix = "GET ";
constexpr std::string_view kTargetBase = "http://127.0.0.1";
constexpr std::string_view kGrantKey = "g";

// Rule 1: the text up to the first LF, without it and one CR before it.
std::string_view FirstLine(std::string_view text) {
  // Without an LF, find gives npos and substr takes the whole text, so a request cut off within
  // its first line is still examined.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Rules 1 and 2: the text after "GET " up to the next space; empty for any
// other method or spelling.
std::string_view RequestTarget(std::string_view first_line) {
  if (!first_line.starts_with(kMethodPrefix)) return {};
  std::string_view rest = first_line.substr(kMethodPrefix.size());
  return rest.substr(0, rest.find(' '));
}

bool IsGrantCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_' || c == '.';
}

// Rule 5.
bool IsValidGrant(std::string_view grant) {
  return !grant.empty() && grant.size() <= MaxSignInGrantBytes &&
         std::all_of(grant.begin(), grant.end(), IsGrantCharacter);
}

// Rule 4: the value of the first pair named "g", later ones never looked at.
std::optional<std::string> FirstGrantValue(const url::Url& target) {
  for (auto& [name, value] : url::ParseFormUrlencoded(target.query().value_or(""))) {
    // The first match decides even when its value is unusable: for "g=&g=abc" the empty value is
    // returned, and IsValidGrant then refuses it.
    if (name == kGrantKey) return std::move(value);
  }
  return std::nullopt;
}

std::string BuildResponse(std::string_view status, std::string_view fragment) {
  constexpr std::string_view kFrameHead =
      "<!doctype html><html lang=\"ru\"><meta charset=\"utf-8\"><title>Vexmor</title><style>"
      "body{margin:0;height:100vh;display:grid;place-items:center;text-align:center;"
      "background:#0b0b0d;color:#f2f2f3;font:16px system-ui,sans-serif}p{color:#a5a5ad}"
      "</style><main>";
  constexpr std::string_view kFrameTail = "</main></html>";
  // Content-Length counts bytes, as size() does: the six letters of "Готово" add 12. The sum must
  // cover exactly the three pieces appended after the headers.
  const size_t body_size = kFrameHead.size() + fragment.size() + kFrameTail.size();

  std::string response;
  response.append("HTTP/1.1 ").append(status).append("\r\n");
  response.append("Content-Type: text/html; charset=utf-8\r\n");
  response.append("Content-Length: ").append(std::to_string(body_size)).append("\r\n");
  response.append("Cache-Control: no-store\r\n");
  response.append("Referrer-Policy: no-referrer\r\n");
  response.append("Connection: close\r\n");
  response.append("\r\n");
  response.append(kFrameHead).append(fragment).append(kFrameTail);
  return response;
}

}  // namespace

CallbackOutcome ParseCallbackRequest(std::string_view received) {
  // The views taken below point into this string, so it must stay a named local while target is in
  // use.
  const std::string text = url::Utf8Sanitize(received);
  const std::string_view target = RequestTarget(FirstLine(text));

  // Rule 2. Scheme, host, port, user information and fragment of the result
  // are not examined.
  std::string absolute(kTargetBase);
  // An empty target leaves just the base, whose path is "/", so other methods are decided by the
  // path comparison.
  absolute.append(target);
  const std::optional<url::Url> parsed = url::Url::Parse(absolute);
  if (!parsed) return Rejection{};

  // Rule 3.
  if (parsed->SerializedPath() != CallbackPath) return Rejection{};

  std::optional<std::string> grant = FirstGrantValue(*parsed);
  if (!grant || !IsValidGrant(*grant)) return Rejection{};
  return SignInGrant{*std::move(grant)};
}

std::string_view CallbackResponse(const CallbackOutcome& outcome) {
  // Built once, on the first call; static storage keeps the returned view valid afterwards.
  static const std::string accepted = BuildResponse(
      "200 OK",
      "<h1>Готово</h1><p>Вы вошли. Вернитесь в приложение Vexmor, эту вкладку можно "
      "закрыть.</p>");
  static const std::string rejected = BuildResponse(
      "404 Not Found", "<h1>Vexmor</h1><p>Эта страница нужна только для входа в приложение.</p>");
  return std::holds_alternative<SignInGrant>(outcome) ? accepted : rejected;
}

}  // namespace vexmor
