#include "core/page/spelling_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

using Names = std::vector<std::string>;

TEST(SpellingLanguages, TheUsersLanguagesThenRussianAndEnglishWhereInstalled) {
  const Names debian = {"en_US", "ru_RU"};
  const struct {
    const char* why;
    Names locale;
    Names dictionaries;
    Names expected;
  } cases[] = {
      {"a Russian desktop, as GLib lists its names",
       {"ru_RU.UTF-8", "ru_RU", "ru.UTF-8", "ru", "C"},
       debian,
       {"ru_RU", "en_US"}},
      {"the user's language comes first",
       {"de_DE.UTF-8", "de_DE", "de", "C"},
       {"de_AT", "de_DE", "en_US", "ru_RU"},
       {"de_DE", "ru_RU", "en_US"}},
      {"a bare language takes its first territory",
       {"de", "C"},
       {"de_CH", "de_AT", "ru_RU"},
       {"de_AT", "ru_RU"}},
      {"a bare language after its territory adds nothing",
       {"en_GB", "en"},
       {"en_AU", "en_GB", "en_US"},
       {"en_GB", "en_US"}},
      {"a territory without a dictionary is not replaced by another",
       {"pt_BR.UTF-8", "pt_BR"},
       {"pt_PT", "en_US"},
       {"en_US"}},
      {"its bare language is", {"pt_BR", "pt"}, {"pt_PT", "en_US"}, {"pt_PT", "en_US"}},
      {"modifiers and codesets go",
       {"sr_RS@latin", "uk_UA.KOI8-U"},
       {"sr_RS", "uk_UA"},
       {"sr_RS", "uk_UA"}},
      {"only the C locale", {"C", "POSIX"}, debian, {"ru_RU", "en_US"}},
      {"no dictionaries at all", {"ru_RU.UTF-8", "ru"}, {}, {}},
      {"only English installed", {"ru_RU.UTF-8", "ru"}, {"en_US"}, {"en_US"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpellingLanguages(c.locale, c.dictionaries), c.expected) << c.why;
}

}  // namespace
}  // namespace vexmor
