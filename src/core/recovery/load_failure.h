// What a failed main-frame load of a service page was, in the words the
// load error page uses, judged from the engine's error (its domain name and
// code, as GLib reports them).
//
// ClassifyLoadError applies these rules in order:
//   rule 0, a load the shell stopped itself because no response to it came
//           within MainFrameAnswerTimeout: NotAnswering, whatever the engine
//           reports for it (a cancelled load);
//   rule 1, not a failure to show: a cancelled load (GIO or the engine), any
//           error of the engine's policy, download, plugin or media domains,
//           and the engine's "unknown protocol" and "file does not exist";
//   rule 2, TLS (any code): NotSecure;
//   rule 3, name resolution (any code): NoConnection;
//   rule 4, GIO: no route to the network or host, host not found, not
//           connected, a proxy that failed or refused: NoConnection;
//   rule 5, everything else (refused, reset, closed, timed out, a broken
//           response, errors of unknown domains): NotAnswering.
//
// Two failures are the shell's own finding rather than the engine's error:
// a main-frame answer with an error status and nothing to show
// (core/recovery/error_answer.h) is ErrorAnswer, and a failure of a load that went
// through a proxy may be the proxy's (IsProxysFailure): ProxyRefused.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace vexmor {

enum class LoadFailureKind {
  NoConnection,  // the network or the host cannot be reached at all
  NotAnswering,  // the host is there, the service does not answer
  NotSecure,     // no secure connection: the certificate or the handshake failed
  ErrorAnswer,   // the service answered with an error status and nothing to show
  ProxyRefused,  // the proxy could not be reached, or did not let the connection through
};

struct LoadFailure {
  LoadFailureKind kind;
  unsigned status = 0;  // the answer's HTTP status, for ErrorAnswer only
  bool operator==(const LoadFailure&) const = default;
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

// Who ended a load that failed: the engine, or the shell for want of an answer.
enum class LoadStop {
  ByEngine,
  NoAnswerInTime,
};

// nullopt: not a failure the load error page is shown for (rule 1).
std::optional<LoadFailureKind> ClassifyLoadError(std::string_view domain, int code, LoadStop stop);

// Whether an answer carried any header at all.
enum class AnswerHeaders { Some, None };

// Whether a failure of a load that went through a proxy was the proxy's:
//   rule P1, the engine could not connect or got no answer (NoConnection, or
//            NotAnswering by rule 5): only the proxy was connected to;
//   rule P2, an error answer without a single header: the proxy's answer to
//            the tunnel's CONNECT, which the engine passes on as the page's
//            (a server behind the tunnel answers with headers).
// A secure connection that failed and an answer the shell waited for in
// vain (rule 0) say nothing about the proxy.
bool IsProxysFailure(const LoadFailure& failure, LoadStop stop, AnswerHeaders headers);

// Whether the load error page tries the page again by itself: always, except
// for an error answer whose status does not pass by itself
// (core/recovery/error_answer.h), which waits for the page's button.
bool RetriesByItself(const LoadFailure& failure);

// Whether a failed main-frame load of `url` gets the shell's load error page:
// an "http" or "https" URL that the navigation policy keeps in the window.
// Loads the policy sends to the browser are the navigation callback's.
bool IsShownInWindow(const url::Url& url, const url::Url& service_origin);

}  // namespace vexmor
