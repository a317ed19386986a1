// A stand-in for the running application: it records every window request,
// from any thread, in a log that all its clones share, and counts the handles
// alive so a test can tell when a listener thread has let go of its copy.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/window_requests.h"

namespace vexmor::testing {

struct RecordedRequest {
  std::string label;
  WindowRequest::Kind kind;
  std::string url;
};

class WindowRequestLog {
 public:
  void Add(RecordedRequest request);
  void HandleCreated();
  void HandleDestroyed();

  std::vector<RecordedRequest> Requests();
  // The requests once there are at least `count`, or whatever there is when
  // the timeout passes.
  std::vector<RecordedRequest> WaitForRequests(size_t count, std::chrono::milliseconds timeout);
  // Whether the live handles drop to `count` within the timeout.
  bool WaitForLiveHandles(int count, std::chrono::milliseconds timeout);
  int LiveHandles();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedRequest> requests_;
  int live_handles_ = 0;
};

class RecordingApplication : public ApplicationHandle {
 public:
  RecordingApplication();
  explicit RecordingApplication(std::shared_ptr<WindowRequestLog> log);
  ~RecordingApplication() override;

  std::unique_ptr<ApplicationHandle> Clone() const override;
  void RequestWindow(std::string_view label, WindowRequest request) override;

  WindowRequestLog& log() { return *log_; }

 private:
  std::shared_ptr<WindowRequestLog> log_;
};

// The four requests that follow an accepted grant: navigate "main" to the
// redeem URL, then unminimise, show and focus it.
std::vector<RecordedRequest> CompletedSignInRequests(const std::string& redeem_url);

bool operator==(const RecordedRequest& a, const RecordedRequest& b);
void PrintTo(const RecordedRequest& request, std::ostream* out);

}  // namespace vexmor::testing
