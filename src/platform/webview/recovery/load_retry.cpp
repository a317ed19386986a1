#include "platform/webview/recovery/load_retry.h"

#include "core/recovery/load_retry_schedule.h"
#include "core/settings.h"

namespace vexmor::platform {

LoadRetry::LoadRetry(std::function<void()> reachable) : reachable_(std::move(reachable)) {}

LoadRetry::~LoadRetry() {
  CancelPending();
  if (monitor_handler_) g_signal_handler_disconnect(monitor_, monitor_handler_);
  if (client_) g_object_unref(client_);
}

void LoadRetry::Start(const url::Url& url) {
  CancelPending();
  // By URI rather than by host and port, so the system's proxy resolver sees
  // the scheme and the try goes through the proxy the engine uses.
  uri_ = url.scheme() + "://" + url.Api().host() + "/";
  default_port_ = static_cast<guint16>(url.EffectivePort().value_or(80));
  tls_ = url.IsHttps();
  failed_at_ = std::chrono::steady_clock::now();
  retry_after_.reset();
  running_ = false;
  // The monitor is made on the first failure only: a window that never fails
  // never asks the system about its network.
  if (!monitor_) {
    monitor_ = g_network_monitor_get_default();
    monitor_handler_ =
        g_signal_connect(monitor_, "network-changed", G_CALLBACK(OnNetworkChanged), this);
  }
}

void LoadRetry::Pause() {
  CancelPending();
  running_ = false;
}

void LoadRetry::Resume() {
  if (uri_.empty() || running_) return;
  running_ = true;
  Schedule();
}

void LoadRetry::Stop() {
  Pause();
  uri_.clear();
}

void LoadRetry::SetRetryAfter(std::optional<std::chrono::seconds> retry_after) {
  retry_after_ = retry_after;
}

void LoadRetry::CancelPending() {
  if (timer_) g_source_remove(timer_);
  timer_ = 0;
  if (attempt_) {
    g_cancellable_cancel(attempt_);
    g_object_unref(attempt_);
  }
  attempt_ = nullptr;
}

void LoadRetry::Schedule() {
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - failed_at_);
  timer_ =
      g_timeout_add(static_cast<guint>(LoadRetryDelay(since, retry_after_).count()), OnTimer, this);
}

void LoadRetry::TryNow() {
  CancelPending();
  if (!client_) {
    client_ = g_socket_client_new();
    g_socket_client_set_timeout(client_, static_cast<guint>(ReachabilityCheckTimeout.count()));
  }
  g_socket_client_set_tls(client_, tls_);
  attempt_ = g_cancellable_new();
  g_socket_client_connect_to_uri_async(client_, uri_.c_str(), default_port_, attempt_, OnConnected,
                                       this);
}

gboolean LoadRetry::OnTimer(gpointer self) {
  auto* retry = static_cast<LoadRetry*>(self);
  retry->timer_ = 0;
  retry->TryNow();
  return G_SOURCE_REMOVE;
}

void LoadRetry::OnConnected(GObject* client, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GSocketConnection* connection =
      g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(client), result, &error);
  if (connection) {
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
  }
  // A cancelled try belongs to a retry that moved on, or no longer exists.
  const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (cancelled) return;
  auto* retry = static_cast<LoadRetry*>(self);
  g_clear_object(&retry->attempt_);
  if (!connection) {
    retry->Schedule();
    return;
  }
  retry->running_ = false;
  retry->reachable_();
}

void LoadRetry::OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self) {
  auto* retry = static_cast<LoadRetry*>(self);
  if (available && retry->running_) retry->TryNow();
}

}  // namespace vexmor::platform
