// Tries a page that failed to load again while the load error page shows it:
// a connection to its host and port (with a verified TLS handshake for
// "https"), through the proxy the system's resolver names for it, as the
// engine's own connections go, on the schedule of core/recovery/load_retry_schedule.h and at once
// when the system reports the network back (GNetworkMonitor). A failed try changes nothing; a try
// that connects calls `reachable`, whose owner reloads the page.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gio/gio.h>

#include "url/url.h"

namespace vexmor::platform {

class LoadRetry {
 public:
  explicit LoadRetry(std::function<void()> reachable);
  ~LoadRetry();
  LoadRetry(const LoadRetry&) = delete;
  LoadRetry& operator=(const LoadRetry&) = delete;

  // A page failed: its schedule starts now. No try before Resume.
  void Start(const url::Url& url);
  // A load is under way in the window: no try until Resume.
  void Pause();
  // The load error page shows: the next try after the schedule's delay.
  void Resume();
  // The page is gone from the window.
  void Stop();
  // The page's last answer said when to come back (Retry-After): the next
  // tries wait that long instead of the schedule's delay, within its bounds.
  void SetRetryAfter(std::optional<std::chrono::seconds> retry_after);

 private:
  static gboolean OnTimer(gpointer self);
  static void OnConnected(GObject* client, GAsyncResult* result, gpointer self);
  static void OnNetworkChanged(GNetworkMonitor* monitor, gboolean available, gpointer self);

  void TryNow();
  void Schedule();
  void CancelPending();

  std::function<void()> reachable_;
  std::string uri_;
  guint16 default_port_ = 0;  // the scheme's, where the URI names none
  bool tls_ = false;
  std::chrono::steady_clock::time_point failed_at_;
  std::optional<std::chrono::seconds> retry_after_;
  bool running_ = false;
  guint timer_ = 0;
  GCancellable* attempt_ = nullptr;
  GSocketClient* client_ = nullptr;
  GNetworkMonitor* monitor_ = nullptr;
  gulong monitor_handler_ = 0;
};

}  // namespace vexmor::platform
