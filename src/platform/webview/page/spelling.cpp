/*
 * Turns on spell checking once a view's first load has finished, in languages picked from the
 * user's locales and the dictionaries found on disk. TurnOnSpellingOnceLoaded only connects a
 * handler, which disconnects itself before it does the work. The setting belongs to the web
 * context, so it reaches other views sharing that context.
 */
#include "platform/webview/page/spelling.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/page/spelling_languages.h"
#include "core/settings.h"

namespace vexmor::platform {
namespace {

constexpr std::string_view DictionarySuffix = ".dic";

// The names of the installed dictionaries: "ru_RU" for ru_RU.dic.
std::vector<std::string> InstalledDictionaries() {
  std::vector<std::string> names;
  GDir* dir = g_dir_open(std::string(SpellingDictionaryDir).c_str(), 0, nullptr);
  // A directory that cannot be opened counts as having no dictionaries.
  if (!dir) return names;
  while (const char* entry = g_dir_read_name(dir)) {
    const std::string_view name = entry;
    // Strictly longer, so a file named just ".dic" gives no empty name. For "ru_RU.dic", 9
    // characters less 4 leave "ru_RU".
    if (name.size() > DictionarySuffix.size() && name.ends_with(DictionarySuffix))
      names.emplace_back(name.substr(0, name.size() - DictionarySuffix.size()));
  }
  g_dir_close(dir);
  return names;
}

void TurnOnSpelling(WebKitWebContext* context) {
  std::vector<std::string> locale_names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name)
    locale_names.emplace_back(*name);
  const std::vector<std::string> languages =
      SpellingLanguages(locale_names, InstalledDictionaries());
  // With no usable language the context's settings stay untouched.
  if (languages.empty()) return;
  std::vector<const gchar*> names;
  for (const auto& language : languages) names.push_back(language.c_str());
  // The engine and g_strjoinv both read up to this null. The other pointers lead into `languages`,
  // which must outlive `names`.
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  webkit_web_context_set_spell_checking_languages(context, names.data());
  g_autofree gchar* joined = g_strjoinv(", ", const_cast<gchar**>(names.data()));
  g_debug("spelling checked in %s", joined);
}

void OnLoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(web_view, reinterpret_cast<gpointer>(OnLoadChanged),
                                       nullptr);
  TurnOnSpelling(webkit_web_view_get_context(web_view));
}

}  // namespace

void TurnOnSpellingOnceLoaded(WebKitWebView* web_view) {
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
}

}  // namespace vexmor::platform
