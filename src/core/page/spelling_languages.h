// The languages the page's text fields are checked in.
#pragma once

#include <string>
#include <vector>

namespace vexmor {

// The user's languages (`locale_names`, as the locale gives them, first the
// preferred: "ru_RU.UTF-8", "de", "C"), then SpellingExtraLanguages, each
// as the name of an installed dictionary ("ru_RU") and once. A name with a
// territory takes only its own dictionary; a bare language takes its own or
// the first of its territories, unless one of them is already taken. A
// language without a dictionary is left out, and so are "C" and "POSIX".
std::vector<std::string> SpellingLanguages(const std::vector<std::string>& locale_names,
                                           std::vector<std::string> dictionaries);

}  // namespace vexmor
