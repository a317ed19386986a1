#include "core/page/spelling_corrections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

TEST(SpellingCorrections, SingleLettersOfAnotherScriptAreNotOffered) {
  const struct {
    const char* why;
    std::vector<std::string> corrections;
    std::vector<bool> expected;
  } cases[] = {
      {"the English dictionary's letters for a Russian word",
       {"привет", "прет", "W", "y", "A"},
       {true, true, false, false, false}},
      {"a letter of the word's own script", {"I", "in", "is"}, {true, true, true}},
      {"a Cyrillic letter among English words", {"hello", "я", "help"}, {true, false, true}},
      {"all single letters are all kept", {"W", "Y"}, {true, true}},
      {"Greek words keep their letters", {"λόγος", "α", "W"}, {true, true, false}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(OfferedCorrections(c.corrections), c.expected) << c.why;
}

}  // namespace
}  // namespace vexmor
