// The shell's fixed settings: every host, path and name that is decided when
// the program is built stands here and nowhere else.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace vexmor {

inline constexpr std::string_view DefaultServiceOrigin = "https://vexmor.com";

// A service on this machine: accepted as the service origin under these
// serialised hosts over "http" or "https", with any port.
inline constexpr std::array<std::string_view, 2> LoopbackHosts = {"127.0.0.1", "localhost"};

// The service's apex domain first, then its www, api and cf hosts. Over
// "https" they count as the service's own.
inline constexpr std::array<std::string_view, 4> ServiceHosts = {"vexmor.com", "www.vexmor.com",
                                                                 "api.vexmor.com", "cf.vexmor.com"};

inline constexpr std::string_view StartPath = "/console/code";

inline constexpr std::array<std::string_view, 2> SignInStartPaths = {"/api/auth/google/start",
                                                                     "/api/auth/github/start"};
inline constexpr std::string_view DesktopSignInPath = "/api/auth/desktop";
inline constexpr std::string_view RedeemPath = "/api/auth/desktop/redeem";
// The path on the sign-in listener's port that the browser returns to.
inline constexpr std::string_view CallbackPath = "/cb";
// The connections the sign-in listener reads side by side, each with its own
// 8192-byte buffer; with all of them open, a new one takes the place of the
// one silent longest. Browsers open a few idle connections ahead of a request.
inline constexpr size_t MaxOpenCallbackConnections = 16;

// The host of the shell's own local pages, served as vexmor://app.localhost/.
inline constexpr std::string_view LocalAssetScheme = "vexmor";
inline constexpr std::string_view LocalAssetHost = "app.localhost";

inline constexpr std::string_view GitHubWebHost = "github.com";
inline constexpr std::array<std::string_view, 2> GitHubSignInPrefixes = {"/login", "/session"};

// Mail and Telegram: their URLs always go to the system's default handler.
// With "http" and "https" they are the only schemes handed to it.
inline constexpr std::array<std::string_view, 2> HandedOverSchemes = {"mailto", "tg"};

// New windows, scripted and redirected navigations handed to the browser:
// at most this many in any second.
inline constexpr std::size_t UnpromptedOpensPerSecond = 3;

// A new window opened without an address, which the page may still send
// somewhere, is dropped when it has not gone anywhere within this time.
inline constexpr std::chrono::seconds BlankWindowLifetime{10};

// The web process extension and the window: the names of its messages (each
// with one string: the refused URL, the clicked link's URL, the form's
// action, the refused download's URL), and the URI a refused main-frame request is rewritten to,
// which no one serves, so its load fails and the page stays as it was.
inline constexpr std::string_view NavigationRefusedMessage = "vexmor.navigation-refused";
inline constexpr std::string_view FrameLinkClickedMessage = "vexmor.frame-link-clicked";
inline constexpr std::string_view FrameFormSubmittedMessage = "vexmor.frame-form-submitted";
inline constexpr std::string_view FrameDownloadRefusedMessage = "vexmor.frame-download-refused";
inline constexpr std::string_view RefusedNavigationUri = "vexmor-refused:navigation";

// The window to the web process, with no value: a download of the page has
// started, so the next of the download links it clicked at once may go. The
// engine cancels a main-frame navigation that is still being decided when
// another starts: each waits for the last one to become a download, or at
// most this long (a link that did not become one).
inline constexpr std::string_view DownloadStartedMessage = "vexmor.download-started";
inline constexpr std::chrono::milliseconds DownloadLinkSettleTimeout{5000};

// How long a later start waits for the running instance to answer before it
// gives up (a stopped or hung instance) instead of handing over.
inline constexpr std::chrono::milliseconds RunningInstanceAnswerTimeout{3000};

// The one window of the shell.
inline constexpr std::string_view MainWindowLabel = "main";

// The remembered window state, in the per-user configuration directory joined
// with the identifier.
inline constexpr std::string_view WindowStateFileName = ".window-state.json";

// The shell's own preferences (zoom, permission answers), beside the state.
// Its name on disk is the one earlier versions wrote, so their files are read.
inline constexpr std::string_view PreferencesFileName = "settings.json";
// A change of the preferences is written once this long has passed without a
// further one, off the main thread, so a burst of zoom steps is one write.
inline constexpr std::chrono::milliseconds PreferencesWriteDelay{500};
// The largest preferences or state file read: far beyond what the shell writes,
// so a larger one is not the shell's and is set aside unread.
inline constexpr std::size_t MaxStoredFileBytes = 1 << 20;

// The web profile's persistent cookies, in the per-user data directory joined
// with the identifier: sealed under the key the desktop's keyring keeps, else
// in clear (core/cookies/cookie_file.h); the engine's own jar of earlier
// versions, read once and removed. A change is written once this long has
// passed without a further one.
inline constexpr std::string_view SealedCookiesFileName = "cookies.sealed";
inline constexpr std::string_view ClearCookiesFileName = "cookies.clear";
inline constexpr std::string_view LegacyCookiesFileName = "cookies.sqlite";
inline constexpr std::chrono::milliseconds CookiesWriteDelay{1000};
// How long the first load waits for the keyring's answer before it starts
// without the sealed cookies: a keyring answers in milliseconds, one that
// hangs must not hold the window.
inline constexpr std::chrono::milliseconds CookieKeyWaitLimit{1500};

// Recovery from failures: the shell's own pages on the local asset origin,
// the retries of a page that failed to load, the web process's ends.
inline constexpr std::string_view LoadErrorPagePath = "/load-error";
inline constexpr std::string_view PageStoppedPagePath = "/page-stopped";
inline constexpr std::chrono::milliseconds LoadRetryFirstInterval{2000};
inline constexpr std::chrono::milliseconds LoadRetryFirstPeriod{60000};
inline constexpr std::chrono::milliseconds LoadRetryLongestInterval{60000};
inline constexpr std::chrono::seconds ReachabilityCheckTimeout{10};
// How long a main-frame load of a page the window keeps may wait for its
// response (the status and headers; a slow body is never cut) before the shell
// stops it and shows the "does not answer" page. The engine itself waits far
// longer on a connection that was accepted and stays silent.
inline constexpr std::chrono::seconds MainFrameAnswerTimeout{20};
inline constexpr std::chrono::milliseconds WebProcessCrashLoopWindow{30000};
// How long the page must have stopped answering (the engine notices after
// about 3 s) before the window offers to reload it, and again after "wait".
inline constexpr std::chrono::milliseconds UnresponsiveOfferDelay{2000};
inline constexpr std::chrono::milliseconds UnresponsiveOfferAgainDelay{15000};
// How long a close of the window waits for the page to answer whether it may
// go (its beforeunload) before the window closes anyway: a page stopped or
// hung never keeps it open. Its question, once shown, waits for the user.
inline constexpr std::chrono::milliseconds WindowCloseAnswerTimeout{5000};
// The path on the local asset origin a close of the window navigates the page
// to, so that the page runs its beforeunload; what it answers is never shown.
inline constexpr std::string_view WindowCloseAskPath = "/window-close";

// A server or proxy that refuses the user name and password this many times
// in a row is not asked again: its own answer is shown.
inline constexpr int SignInRefusalsBeforeGivingUp = 3;

// Where the spelling dictionaries are installed (hunspell's "<name>.dic"),
// and the languages checked besides the user's own.
inline constexpr std::string_view SpellingDictionaryDir = "/usr/share/hunspell";
inline constexpr std::array<std::string_view, 2> SpellingExtraLanguages = {"ru_RU", "en_US"};

// The web process's memory, for one application open all day: above a third
// of the limit (about 340 MB) the engine drops what it can rebuild (dead
// cached resources, decoded images, font caches, garbage), checked every few
// seconds; the discard of compiled code that comes at the strict threshold
// stays far above what a heavy application uses, and no process is ever ended.
inline constexpr unsigned WebProcessMemoryLimitMegabytes = 1024;
inline constexpr double WebProcessMemoryConservativeThreshold = 0.33;
inline constexpr double WebProcessMemoryStrictThreshold = 0.9;
inline constexpr std::chrono::seconds WebProcessMemoryPollInterval{5};

}  // namespace vexmor
