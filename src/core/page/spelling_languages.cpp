/*
 * Maps locale names to installed dictionaries in order of preference, each name passing through
 * `choose`, which appends to one shared list. The user's names go before the extra ones, so a bare
 * extra language adds nothing where the user's own territory is already taken.
 */
#include "core/page/spelling_languages.h"

#include <algorithm>
#include <string_view>

#include "core/settings.h"

namespace vexmor {
namespace {

// "ru_RU.UTF-8" and "sr_RS@latin" without their codeset and modifier.
std::string_view LanguageAndTerritory(std::string_view name) {
  // Without either mark the search gives npos, and substr then returns the whole name.
  return name.substr(0, name.find_first_of(".@"));
}

std::string_view LanguageOf(std::string_view name) { return name.substr(0, name.find('_')); }

}  // namespace

std::vector<std::string> SpellingLanguages(const std::vector<std::string>& locale_names,
                                           std::vector<std::string> dictionaries) {
  // Sorts the function's own copy, so "the first territory" does not depend on the order given:
  // "de" with de_DE and de_AT installed takes de_AT.
  std::sort(dictionaries.begin(), dictionaries.end());
  std::vector<std::string> chosen;
  auto take = [&](std::string_view dictionary) {
    if (std::find(chosen.begin(), chosen.end(), dictionary) == chosen.end())
      chosen.emplace_back(dictionary);
  };
  auto choose = [&](std::string_view locale_name) {
    const std::string_view name = LanguageAndTerritory(locale_name);
    if (name.empty() || name == "C" || name == "POSIX") return;
    if (name.find('_') != std::string_view::npos) {
      // There is no fallback to another territory: ru_UA without its dictionary adds nothing, even
      // if ru_RU is installed.
      if (std::find(dictionaries.begin(), dictionaries.end(), name) != dictionaries.end())
        take(name);
      return;
    }
    const auto same_language = [&](const std::string& dictionary) {
      return LanguageOf(dictionary) == name;
    };
    // This holds for bare names alone: "en" after en_GB adds nothing, while en_GB after "en" is
    // still added if installed.
    if (std::any_of(chosen.begin(), chosen.end(), same_language)) return;
    const auto own = std::find(dictionaries.begin(), dictionaries.end(), name);
    const auto first = std::find_if(dictionaries.begin(), dictionaries.end(), same_language);
    if (own != dictionaries.end()) {
      take(*own);
    } else if (first != dictionaries.end()) {
      take(*first);
    }
  };
  for (const auto& name : locale_names) choose(name);
  for (const auto name : SpellingExtraLanguages) choose(name);
  return chosen;
}

}  // namespace vexmor
