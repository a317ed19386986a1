/*
 * Checks by a table which addresses given to window.open name no page: the empty text, and an
 * about address whose path is exactly blank. The address is judged after parsing, so letter case
 * counts in the path but not in the scheme.
 */
#include "core/navigation/blank_window.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

TEST(BlankWindow, OnlyAnEmptyAddressOrAboutBlankNamesNoPage) {
  struct Case {
    const char* address;
    bool blank;
    const char* why;
  };
  // Query and fragment stand outside the path: about:blank?x=1 still has the path blank, while
  // about:blank/ has blank/ and fails.
  const Case cases[] = {
      {"", true, "window.open() and window.open('')"},
      {"about:blank", true, "window.open('about:blank')"},
      {"ABOUT:blank", true, "the scheme in capitals"},
      {"about:BLANK", false, "the path is compared as written, as the engine does"},
      {"about:blank#top", true, "a fragment loads nothing"},
      {"about:blank?x=1", true, "nor does a query"},
      {"about:srcdoc", false, "another about page"},
      {"about:blank/", false, "not the blank page's path"},
      {"https://vexmor.com/console/code", false, "a real page"},
      {"data:text/html,hi", false, "a page of its own"},
      {"javascript:void(0)", false, "a script, not an address"},
      {" about:blank", true, "the parser strips leading spaces"},
      {"about", false, "no scheme"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBlankAddress(c.address), c.blank) << c.address << ": " << c.why;
}

}  // namespace
}  // namespace vexmor
