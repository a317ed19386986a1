#include "platform/webview/cookie_jar.h"

#include <libsoup/soup.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/product.h"
#include "core/settings.h"
#include "core/storage/coalesced_writer.h"
#include "core/storage/stored_file.h"
#include "platform/webview/legacy_cookies.h"

namespace vexmor::platform {
namespace {

namespace fs = std::filesystem;

// How long the application's end waits for the cookies being read from the
// engine and for the keyring's answer before it writes what it has.
constexpr guint EndWaitMs = 2000;

fs::path DataFolder() { return fs::path(g_get_user_data_dir()) / std::string(Identifier); }

SameSite SameSiteOf(SoupSameSitePolicy policy) {
  switch (policy) {
    case SOUP_SAME_SITE_POLICY_LAX:
      return SameSite::Lax;
    case SOUP_SAME_SITE_POLICY_STRICT:
      return SameSite::Strict;
    default:
      return SameSite::None;
  }
}

SoupSameSitePolicy PolicyOf(SameSite same_site) {
  switch (same_site) {
    case SameSite::Lax:
      return SOUP_SAME_SITE_POLICY_LAX;
    case SameSite::Strict:
      return SOUP_SAME_SITE_POLICY_STRICT;
    case SameSite::None:
      break;
  }
  return SOUP_SAME_SITE_POLICY_NONE;
}

// The persistent cookies of an engine's list, which it gives up.
std::vector<StoredCookie> PersistentCookies(GList* list) {
  std::vector<StoredCookie> cookies;
  for (GList* at = list; at; at = at->next) {
    auto* cookie = static_cast<SoupCookie*>(at->data);
    GDateTime* expires = soup_cookie_get_expires(cookie);
    if (!expires) continue;  // a session cookie
    cookies.push_back({soup_cookie_get_name(cookie), soup_cookie_get_value(cookie),
                       soup_cookie_get_domain(cookie), soup_cookie_get_path(cookie),
                       g_date_time_to_unix(expires), soup_cookie_get_secure(cookie) != FALSE,
                       soup_cookie_get_http_only(cookie) != FALSE,
                       SameSiteOf(soup_cookie_get_same_site_policy(cookie))});
  }
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
  return cookies;
}

SoupCookie* SoupCookieOf(const StoredCookie& stored) {
  SoupCookie* cookie = soup_cookie_new(stored.name.c_str(), stored.value.c_str(),
                                       stored.domain.c_str(), stored.path.c_str(), -1);
  GDateTime* expires = g_date_time_new_from_unix_utc(stored.expires);
  soup_cookie_set_expires(cookie, expires);
  g_date_time_unref(expires);
  soup_cookie_set_secure(cookie, stored.secure);
  soup_cookie_set_http_only(cookie, stored.http_only);
  soup_cookie_set_same_site_policy(cookie, PolicyOf(stored.same_site));
  return cookie;
}

auto Identity(const StoredCookie& cookie) {
  return std::tie(cookie.name, cookie.domain, cookie.path);
}

class CookieJar {
 public:
  CookieJar(WebKitWebContext* context, PrivateProfile& profile, std::function<void()> ready)
      : context_(WEBKIT_WEB_CONTEXT(g_object_ref(context))),
        manager_(webkit_website_data_manager_get_cookie_manager(
            webkit_web_context_get_website_data_manager(context))),
        profile_(profile),
        ready_(std::move(ready)),
        sealed_(DataFolder() / std::string(SealedCookiesFileName)),
        clear_(DataFolder() / std::string(ClearCookiesFileName)),
        legacy_path_(DataFolder() / std::string(LegacyCookiesFileName)),
        writer_(CookiesWriteDelay, [this](const std::string& content) { Write(content); }) {}

  void Start(GApplication* application) {
    g_signal_connect(manager_, "changed", G_CALLBACK(OnChanged), this);
    if (application) g_signal_connect(application, "shutdown", G_CALLBACK(OnShutdown), this);

    std::vector<StoredCookie> cookies;
    bool found = false;
    // A clear file is written only while the sealed one could not be, so
    // it is the later of the two.
    auto clear = clear_.Read();
    if (auto* bytes = std::get_if<std::string>(&clear)) {
      found = true;
      auto opened = OpenCookieFile(*bytes, nullptr);
      if (auto* fault = std::get_if<CookieFileFault>(&opened)) {
        g_debug("cookies: %s set aside: %s", clear_.path().c_str(),
                std::string(CookieFileFaultWord(*fault)).c_str());
        clear_.SetAside(CookieFileFaultWord(*fault));
      } else {
        cookies = std::get<std::vector<StoredCookie>>(std::move(opened));
      }
    } else if (auto* problem = std::get_if<Problem>(&clear)) {
      // Kept as it is; the sealed file is the one to read then.
      g_debug("cookies: %s", problem->what.c_str());
    }
    if (!found) {
      auto sealed = sealed_.Read();
      if (auto* bytes = std::get_if<std::string>(&sealed)) {
        found = true;
        unopened_ = std::move(*bytes);
      } else if (auto* problem = std::get_if<Problem>(&sealed)) {
        found = true;
        g_debug("cookies: %s", problem->what.c_str());
      }
    }
    if (::access(legacy_path_.c_str(), F_OK) == 0) {
      legacy_pending_ = true;
      if (!found) cookies = ImportLegacy();
    }
    if (unopened_) {
      // The first load waits for the key, but not for a keyring that hangs.
      wait_source_ =
          g_timeout_add(static_cast<guint>(CookieKeyWaitLimit.count()), OnWaitLimit, this);
      profile_.WhenAnswered([this](const KeyringAnswer& answer) { OnFirstAnswer(answer); });
      return;
    }
    Restore(cookies);
  }

 private:
  std::vector<StoredCookie> ImportLegacy() {
    auto read = ReadLegacyCookies(legacy_path_);
    if (auto* problem = std::get_if<Problem>(&read)) {
      g_debug("cookies: the earlier jar is kept: %s", problem->what.c_str());
      legacy_pending_ = false;
      return {};
    }
    auto cookies = std::get<std::vector<StoredCookie>>(std::move(read));
    g_debug("cookies: %zu imported from %s", cookies.size(), legacy_path_.c_str());
    return cookies;
  }

  // The cookies the sealed file held, once a key opens it; a key that does
  // not open it (or a keyring that lost its key) loses only them, the file
  // set aside. A locked or missing keyring leaves it for a later key.
  std::vector<StoredCookie> OpenUnopened(const KeyringAnswer& answer) {
    std::vector<StoredCookie> cookies;
    if (answer.standing == KeyringAnswer::Standing::Key) {
      auto opened = OpenCookieFile(*unopened_, &answer.key);
      if (auto* fault = std::get_if<CookieFileFault>(&opened)) {
        g_debug("cookies: %s set aside: %s", sealed_.path().c_str(),
                std::string(CookieFileFaultWord(*fault)).c_str());
        sealed_.SetAside(CookieFileFaultWord(*fault));
      } else {
        cookies = std::get<std::vector<StoredCookie>>(std::move(opened));
      }
      unopened_.reset();
    } else if (answer.standing == KeyringAnswer::Standing::NoKey) {
      g_debug("cookies: %s set aside: the keyring holds no key for it", sealed_.path().c_str());
      sealed_.SetAside(CookieFileFaultWord(CookieFileFault::WrongKey));
      unopened_.reset();
    } else {
      g_debug("cookies: %s kept unread: %s", sealed_.path().c_str(), answer.why.c_str());
    }
    return cookies;
  }

  void OnFirstAnswer(const KeyringAnswer& answer) {
    std::vector<StoredCookie> cookies = OpenUnopened(answer);
    if (wait_source_) {
      g_source_remove(wait_source_);
      wait_source_ = 0;
      Restore(cookies);
      return;
    }
    // The first load went ahead: the cookies join those the page has got
    // since, none of them replaced.
    g_debug("cookies: the keyring answered after the first load");
    AddMissing(cookies, {});
    Save();
  }

  static gboolean OnWaitLimit(gpointer data) {
    auto* self = static_cast<CookieJar*>(data);
    self->wait_source_ = 0;
    g_debug("cookies: no answer from the keyring yet, the first load goes ahead");
    self->Restore({});
    return G_SOURCE_REMOVE;
  }

  void Restore(const std::vector<StoredCookie>& cookies) {
    if (cookies.empty()) {
      Restored();
      return;
    }
    GList* list = nullptr;
    for (const StoredCookie& cookie : cookies) list = g_list_prepend(list, SoupCookieOf(cookie));
    webkit_cookie_manager_replace_cookies(manager_, list, nullptr, OnReplaced, this);
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    // The load need not wait for the answer: the cookies reach the network
    // process on the window's own connection to it, ahead of anything the web
    // process, which the load starts, can ask of it. Waiting would put the
    // network process's launch before the web process's, some 50 ms.
    Ready();
  }

  static void OnReplaced(GObject* manager, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    if (!webkit_cookie_manager_replace_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result,
                                                      &error)) {
      g_debug("cookies: not restored: %s", error->message);
      g_error_free(error);
    }
    static_cast<CookieJar*>(data)->Restored();
  }

  void Ready() {
    if (ready_) std::exchange(ready_, nullptr)();
  }

  // Saves wait for the restored cookies to be in the engine.
  void Restored() {
    restored_ = true;
    Ready();
    if (save_wanted_ || legacy_pending_) Save();
  }

  // Gives the engine those of `stored` that `present` has no cookie of the
  // same name, domain and path for, and adds them to `present`.
  void AddMissing(const std::vector<StoredCookie>& stored, std::vector<StoredCookie>* present) {
    std::set<std::tuple<const std::string&, const std::string&, const std::string&>> known;
    if (present) {
      for (const StoredCookie& cookie : *present) known.insert(Identity(cookie));
    }
    std::vector<StoredCookie> added;
    for (const StoredCookie& cookie : stored) {
      if (known.count(Identity(cookie))) continue;
      SoupCookie* soup = SoupCookieOf(cookie);
      webkit_cookie_manager_add_cookie(manager_, soup, nullptr, nullptr, nullptr);
      soup_cookie_free(soup);
      added.push_back(cookie);
    }
    if (present) present->insert(present->end(), added.begin(), added.end());
  }

  static void OnChanged(WebKitCookieManager*, gpointer data) {
    static_cast<CookieJar*>(data)->Save();
  }

  void Save() {
    if (!restored_) {
      save_wanted_ = true;
      return;
    }
    if (fetching_) {
      fetch_again_ = true;
      return;
    }
    fetching_ = true;
    webkit_cookie_manager_get_all_cookies(manager_, nullptr, OnAllCookies, this);
  }

  static void OnAllCookies(GObject* manager, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<CookieJar*>(data);
    GError* error = nullptr;
    GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(manager),
                                                               result, &error);
    if (error) {
      g_debug("cookies: not read from the engine: %s", error->message);
      g_error_free(error);
      self->Fetched();
      return;
    }
    // Asked each time there is no key yet: a keyring that came or was
    // unlocked since gets the next write sealed.
    self->profile_.AskAgain(
        [self, cookies = PersistentCookies(list)](const KeyringAnswer& answer) mutable {
          self->Submit(std::move(cookies), answer);
          self->Fetched();
        });
  }

  void Submit(std::vector<StoredCookie> cookies, const KeyringAnswer& answer) {
    if (answer.standing != KeyringAnswer::Standing::Key) {
      g_debug("cookies: kept in clear in %s: %s", clear_.path().c_str(), answer.why.c_str());
      writer_.Submit(ClearCookies(cookies));
      return;
    }
    // A sealed file the start could not open joins what the engine has now.
    if (unopened_) AddMissing(OpenUnopened(answer), &cookies);
    writer_.Submit(SealCookies(cookies, answer.key));
  }

  void Fetched() {
    fetching_ = false;
    if (std::exchange(fetch_again_, false)) Save();
  }

  // On the writer's thread.
  void Write(const std::string& content) {
    const bool sealed = IsSealedCookieFile(content);
    StoredFile& file = sealed ? sealed_ : clear_;
    if (auto problem = file.Write(content)) {
      g_debug("cookies not saved: %s", problem->what.c_str());
      return;
    }
    if (sealed && ::unlink(clear_.path().c_str()) == 0) {
      g_debug("cookies: the clear file is gone, they are sealed now");
    }
    if (legacy_pending_.exchange(false)) {
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        ::unlink((legacy_path_.string() + suffix).c_str());
      }
      g_debug("cookies: the earlier jar %s is removed", legacy_path_.c_str());
    }
  }

  static gboolean OnEndWaitOver(gpointer done) {
    *static_cast<bool*>(done) = true;
    return G_SOURCE_REMOVE;
  }

  static void OnShutdown(GApplication*, gpointer data) {
    auto* self = static_cast<CookieJar*>(data);
    bool over = false;
    const guint limit = g_timeout_add(EndWaitMs, OnEndWaitOver, &over);
    while (!over && (self->fetching_ || self->profile_.Asking()))
      g_main_context_iteration(nullptr, TRUE);
    if (!over) g_source_remove(limit);
    self->writer_.Flush();
  }

  WebKitWebContext* context_;  // held: its network process holds the cookies
  WebKitCookieManager* manager_;
  PrivateProfile& profile_;
  std::function<void()> ready_;
  StoredFile sealed_;  // after the read, used on the writer's thread only
  StoredFile clear_;   // likewise
  const fs::path legacy_path_;
  std::atomic<bool> legacy_pending_ = false;
  std::optional<std::string> unopened_;  // a sealed file's bytes, waiting for a key
  guint wait_source_ = 0;
  bool restored_ = false;
  bool save_wanted_ = false;
  bool fetching_ = false;
  bool fetch_again_ = false;
  CoalescedWriter writer_;  // last: its thread starts once the rest is ready
};

}  // namespace

void KeepCookies(WebKitWebContext* context, GApplication* application, PrivateProfile& profile,
                 std::function<void()> ready) {
  // Lives as long as the process, as the engine's processes do.
  auto* jar = new CookieJar(context, profile, std::move(ready));
  jar->Start(application);
}

}  // namespace vexmor::platform
