/*
 * Builds the shell's HTML pages from one embedded template. TextsFor picks the wording for a
 * failure; Render fills the host and status into the text, decompresses the template and puts the
 * escaped texts and URL into its slots. Each call builds the page anew, and a template that is
 * absent or does not decompress ends in Fatal.
 */
#include "core/recovery/shell_pages.h"

#include <string_view>

#include "core/assets/brotli_decode.h"
#include "core/fatal.h"
#include "core/ui_texts.h"

namespace vexmor {
namespace {

constexpr std::string_view TemplateKey = "/shell-page.html";
constexpr std::string_view HostSlot = "{host}";
constexpr std::string_view StatusSlot = "{status}";

// Holds views only, so the texts must outlive the Render call that uses them.
struct PageTexts {
  std::string_view title;
  std::string_view text;
  std::string_view button;
};

PageTexts TextsFor(const LoadFailure& failure) {
  switch (failure.kind) {
    case LoadFailureKind::NoConnection:
      return {texts::LoadErrorNoConnectionTitle, texts::LoadErrorNoConnectionText,
              texts::LoadErrorRetry};
    case LoadFailureKind::NotAnswering:
      return {texts::LoadErrorNotAnsweringTitle, texts::LoadErrorNotAnsweringText,
              texts::LoadErrorRetry};
    case LoadFailureKind::NotSecure:
      return {texts::LoadErrorNotSecureTitle, texts::LoadErrorNotSecureText, texts::LoadErrorRetry};
    case LoadFailureKind::ErrorAnswer:
      // The wording follows RetriesByItself, so that the page's text agrees with the retry
      // decision: 503 takes the retried text, 404 the other.
      return {
          texts::LoadErrorAnswerTitle,
          RetriesByItself(failure) ? texts::LoadErrorAnswerRetriedText : texts::LoadErrorAnswerText,
          texts::LoadErrorRetry};
    case LoadFailureKind::ProxyRefused:
      return {texts::LoadErrorProxyTitle, texts::LoadErrorProxyText, texts::LoadErrorRetry};
  }
  Fatal("unknown load failure kind");
}

// Replaces each occurrence in one pass from left to right. Inserted values are not searched again,
// so a value that contains the slot cannot cause an endless loop. The slot must not be empty,
// since an empty one would be found forever.
std::string Replaced(std::string_view text, std::string_view slot, std::string_view value) {
  std::string result;
  for (;;) {
    const std::size_t at = text.find(slot);
    if (at == std::string_view::npos) break;
    result.append(text.substr(0, at)).append(value);
    text.remove_prefix(at + slot.size());
  }
  return result.append(text);
}

std::string Template() {
  std::optional<std::span<const std::uint8_t>> stored =
      EmbeddedShellPageTemplates().Stored(TemplateKey);
  if (!stored) Fatal("the shell's page template is missing");
  // The build checked the stream against its file.
  std::optional<std::string> page = DecompressBrotli(*stored);
  if (!page) Fatal("the shell's page template is not a valid Brotli stream");
  return std::move(*page);
}

// The page names the host as the URL API's host does: with its port, if any.
std::string Render(const PageTexts& page, const url::Url& url, unsigned status = 0) {
  const std::string host = url.Api().host();
  // The slots are filled while the text is still plain, so the host is escaped together with the
  // wording around it.
  const std::string text =
      Replaced(Replaced(page.text, HostSlot, host), StatusSlot, std::to_string(status));
  std::string html = Template();
  html = Replaced(html, "{{title}}", EscapeHtml(page.title));
  html = Replaced(html, "{{text}}", EscapeHtml(text));
  html = Replaced(html, "{{button}}", EscapeHtml(page.button));
  // The URL goes in last, so no later replacement searches it for slots.
  return Replaced(html, "{{url}}", EscapeHtml(url.Serialize()));
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Going through the input once keeps the ampersand of a reference just written from being
  // escaped again.
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string LoadErrorPage(const LoadFailure& failure, const url::Url& url) {
  return Render(TextsFor(failure), url, failure.status);
}

std::string PageStoppedPage(const url::Url& url) {
  // No status is passed, so a {status} slot in this text would read 0.
  return Render({texts::PageStoppedTitle, texts::PageStoppedText, texts::PageStoppedReload}, url);
}

}  // namespace vexmor
