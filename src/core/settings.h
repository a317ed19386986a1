// The shell's fixed settings: every host, path and name that is decided when
// the program is built stands here and nowhere else.
#pragma once

#include <array>
#include <string_view>

namespace vexmor {

inline constexpr std::string_view DefaultServiceOrigin = "https://vexmor.com";

// The service's apex domain first, then its www, api and cf hosts. Over
// "https" they count as the service's own.
inline constexpr std::array<std::string_view, 4> ServiceHosts = {
    "vexmor.com", "www.vexmor.com", "api.vexmor.com", "cf.vexmor.com"};

inline constexpr std::string_view StartPath = "/console/code";

inline constexpr std::array<std::string_view, 2> SignInStartPaths = {
    "/api/auth/google/start", "/api/auth/github/start"};
inline constexpr std::string_view DesktopSignInPath = "/api/auth/desktop";
inline constexpr std::string_view RedeemPath = "/api/auth/desktop/redeem";

// The host of the shell's own local pages, served as vexmor://app.localhost/.
inline constexpr std::string_view LocalAssetScheme = "vexmor";
inline constexpr std::string_view LocalAssetHost = "app.localhost";

inline constexpr std::string_view GitHubWebHost = "github.com";
inline constexpr std::array<std::string_view, 2> GitHubSignInPrefixes = {"/login", "/session"};

// The only schemes handed to the system's default handlers.
inline constexpr std::array<std::string_view, 4> ExternalSchemes = {"http", "https", "mailto",
                                                                    "tg"};

// The one window of the shell.
inline constexpr std::string_view MainWindowLabel = "main";

// The remembered window state, in the per-user configuration directory joined
// with the identifier.
inline constexpr std::string_view WindowStateFileName = ".window-state.json";

// The shell's own preferences (zoom, permission answers), beside the state.
inline constexpr std::string_view ShellSettingsFileName = "settings.json";

}  // namespace vexmor
