/*
 * Checks the HTML that the shell builds for a failed load and for a page that stopped. Each test
 * renders a page from a parsed URL and searches the result for fragments: the heading, the text
 * with the host filled in, and the button with its URL. Most expected strings are built from the
 * same text constants the pages use, so rewording one does not break them; a few are literal
 * Russian and do pin the wording.
 */
#include "core/recovery/shell_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ui_texts.h"

namespace vexmor {
namespace {

// A URL that does not parse is recorded as a failure, and the fallback then avoids dereferencing
// an empty optional, so the test can run on.
url::Url Parse(std::string_view text) {
  auto url = url::Url::Parse(text);
  EXPECT_TRUE(url) << text;
  return url ? *url : *url::Url::Parse("https://vexmor.com/");
}

// Fills the first occurrence only. The slot must be present: otherwise find returns npos and
// std::string::replace throws std::out_of_range, which fails the test.
std::string Replace(std::string_view text, std::string_view slot, std::string_view value) {
  std::string result(text);
  result.replace(result.find(slot), slot.size(), value);
  return result;
}

bool Holds(const std::string& page, std::string_view part) {
  return page.find(part) != std::string::npos;
}

TEST(LoadErrorPage, SaysWhatFailedNamesTheHostAndRetriesTheUrl) {
  struct Case {
    LoadFailure failure;
    std::string_view title;
    std::string_view text;
  };
  const Case cases[] = {
      {{LoadFailureKind::NoConnection},
       texts::LoadErrorNoConnectionTitle,
       texts::LoadErrorNoConnectionText},
      {{LoadFailureKind::NotAnswering},
       texts::LoadErrorNotAnsweringTitle,
       texts::LoadErrorNotAnsweringText},
      {{LoadFailureKind::NotSecure}, texts::LoadErrorNotSecureTitle, texts::LoadErrorNotSecureText},
      {{LoadFailureKind::ProxyRefused}, texts::LoadErrorProxyTitle, texts::LoadErrorProxyText},
  };
  for (const Case& c : cases) {
    const std::string page = LoadErrorPage(c.failure, Parse("https://vexmor.com/console/code"));
    SCOPED_TRACE(std::string(c.title));
    EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"ru\">"));
    EXPECT_TRUE(Holds(page, "<h1>" + std::string(c.title) + "</h1>"));
    // Matching from tag to tag proves that the paragraph holds this text and nothing else.
    EXPECT_TRUE(Holds(page, "<p>" + Replace(c.text, "{host}", "vexmor.com") + "</p>"));
    EXPECT_TRUE(Holds(page, "data-url=\"https://vexmor.com/console/code\""));
    EXPECT_TRUE(Holds(page, ">" + std::string(texts::LoadErrorRetry) + "</button>"));
    EXPECT_TRUE(Holds(page, "location.replace(this.dataset.url)"));
    // Template slots open with two braces and the texts' own slots with one, so the two kinds of
    // leftover are looked for separately.
    EXPECT_FALSE(Holds(page, "{{")) << "every slot of the template is filled";
    EXPECT_FALSE(Holds(page, "{host}"));
  }
}

// Two layers of escaping meet here. URL parsing turns <x> into %3Cx%3E, then the page writes & as
// &amp; and ' as &#39;. Without the second step, a quote in the URL could end an attribute early.
TEST(LoadErrorPage, NamesAPortAndEscapesTheUrl) {
  // A serialised URL can still hold & and, in its fragment, ': the page
  // escapes them itself.
  const std::string page =
      LoadErrorPage({LoadFailureKind::NotAnswering}, Parse("http://127.0.0.1:8123/a?q=<x>&y#it's"));
  EXPECT_TRUE(Holds(page, "<p>127.0.0.1:8123 "));
  EXPECT_TRUE(Holds(page, "data-url=\"http://127.0.0.1:8123/a?q=%3Cx%3E&amp;y#it&#39;s\""));
}

// 503 and 429 promise that the page will open by itself, while 403 and 500 ask the user to try
// again later. The promise has to agree with RetriesByItself, or the page would announce a retry
// that does not come.
TEST(LoadErrorPage, AnErrorAnswerNamesItsStatusAndWhetherItPassesByItself) {
  const url::Url url = Parse("https://vexmor.com/console/code");
  const struct {
    unsigned status;
    std::string_view text;
  } cases[] = {
      {503,
       "vexmor.com ответил ошибкой 503. Страница откроется сама, как только сервис снова "
       "заработает."},
      {429, "vexmor.com ответил ошибкой 429. Страница откроется сама"},
      {403, "vexmor.com ответил ошибкой 403. Попробуйте повторить позже."},
      {500, "vexmor.com ответил ошибкой 500. Попробуйте повторить позже."},
  };
  for (const auto& c : cases) {
    const std::string page = LoadErrorPage({LoadFailureKind::ErrorAnswer, c.status}, url);
    SCOPED_TRACE(c.status);
    EXPECT_TRUE(Holds(page, "<h1>" + std::string(texts::LoadErrorAnswerTitle) + "</h1>"));
    // No closing tag is matched, so a row may give just the start of the text, as the 429 row
    // does.
    EXPECT_TRUE(Holds(page, "<p>" + std::string(c.text)));
    EXPECT_TRUE(Holds(page, ">" + std::string(texts::LoadErrorRetry) + "</button>"));
    EXPECT_FALSE(Holds(page, "{status}"));
  }
}

// The host named is that of the URL being loaded, since LoadErrorPage receives nothing that
// identifies the proxy.
TEST(LoadErrorPage, AProxyThatRefusedIsNamedWithTheServicesHost) {
  const std::string page =
      LoadErrorPage({LoadFailureKind::ProxyRefused}, Parse("https://vexmor.com/console/code"));
  EXPECT_TRUE(Holds(page, "<p>Прокси-сервер не пропустил соединение с vexmor.com. "));
}

TEST(PageStoppedPage, NamesTheHostAndReloadsTheUrl) {
  const std::string page = PageStoppedPage(Parse("https://vexmor.com/console/code#top"));
  EXPECT_TRUE(Holds(page, "<h1>" + std::string(texts::PageStoppedTitle) + "</h1>"));
  EXPECT_TRUE(
      Holds(page, "<p>" + Replace(texts::PageStoppedText, "{host}", "vexmor.com") + "</p>"));
  // The fragment has to survive, so that reloading returns to the same place in the page.
  EXPECT_TRUE(Holds(page, "data-url=\"https://vexmor.com/console/code#top\""));
  EXPECT_TRUE(Holds(page, ">" + std::string(texts::PageStoppedReload) + "</button>"));
}

TEST(EscapeHtml, WritesTheFiveSpecialCharactersAsReferences) {
  // The & has to be handled first or in a single pass; replaced last, it would turn &lt; into
  // &amp;lt;.
  EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
  // Non-ASCII text passes through byte for byte.
  EXPECT_EQ(EscapeHtml("Нет соединения"), "Нет соединения");
  EXPECT_EQ(EscapeHtml(""), "");
}

}  // namespace
}  // namespace vexmor
