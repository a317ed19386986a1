// What a failed main-frame load of a service page was, in the words the
// load error page uses, judged from the engine's error (its domain name and
// code, as GLib reports them).
//
// ClassifyLoadError applies these rules in order:
//   rule 1, not a failure to show: a cancelled load (GIO or the engine), any
//           error of the engine's policy, download, plugin or media domains,
//           and the engine's "unknown protocol" and "file does not exist";
//   rule 2, TLS (any code): NotSecure;
//   rule 3, name resolution (any code): NoConnection;
//   rule 4, GIO: no route to the network or host, host not found, not
//           connected, a proxy that failed or refused: NoConnection;
//   rule 5, everything else (refused, reset, closed, timed out, a broken
//           response, errors of unknown domains): NotAnswering.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace vexmor {

enum class LoadFailureKind {
  NoConnection,  // the network or the host cannot be reached at all
  NotAnswering,  // the host is there, the service does not answer
  NotSecure,     // no secure connection: the certificate or the handshake failed
};

// The error domains and codes ClassifyLoadError reads (GLib's quark names and
// enum values; the platform checks them against GLib's headers).
namespace load_error {
inline constexpr std::string_view IoDomain = "g-io-error-quark";
inline constexpr std::string_view ResolverDomain = "g-resolver-error-quark";
inline constexpr std::string_view TlsDomain = "g-tls-error-quark";
inline constexpr std::string_view EngineNetworkDomain = "WebKitNetworkError";
inline constexpr std::string_view EnginePolicyDomain = "WebKitPolicyError";
inline constexpr std::string_view EngineDownloadDomain = "WebKitDownloadError";
inline constexpr std::string_view EnginePluginDomain = "WebKitPluginError";
inline constexpr std::string_view EngineMediaDomain = "WebKitMediaError";

inline constexpr int IoCancelled = 19;
inline constexpr int IoHostNotFound = 28;
inline constexpr int IoHostUnreachable = 37;
inline constexpr int IoNetworkUnreachable = 38;
inline constexpr int IoProxyFailed = 40;
inline constexpr int IoProxyAuthFailed = 41;
inline constexpr int IoProxyNeedAuth = 42;
inline constexpr int IoProxyNotAllowed = 43;
inline constexpr int IoNotConnected = 45;

inline constexpr int EngineUnknownProtocol = 301;
inline constexpr int EngineCancelled = 302;
inline constexpr int EngineFileDoesNotExist = 303;
}  // namespace load_error

// nullopt: not a failure the load error page is shown for (rule 1).
std::optional<LoadFailureKind> ClassifyLoadError(std::string_view domain, int code);

// Whether a failed main-frame load of `url` gets the shell's load error page:
// an "http" or "https" URL that the navigation policy keeps in the window.
// Loads the policy sends to the browser are the navigation callback's.
bool IsShownInWindow(const url::Url& url, const url::Url& service_origin);

}  // namespace vexmor
