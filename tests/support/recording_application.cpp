/*
 * Records window requests in a log that an application handle and its clones hold through one
 * shared_ptr. Requests may arrive on a listener's thread while the test waits on its own, so one
 * mutex guards both the list and the handle count, and a condition variable wakes the waiting
 * test.
 */
#include "recording_application.h"

#include <ostream>

namespace vexmor::testing {

void WindowRequestLog::Add(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
  changed_.notify_all();
}

void WindowRequestLog::HandleCreated() {
  std::lock_guard lock(mutex_);
  ++live_handles_;
}

void WindowRequestLog::HandleDestroyed() {
  std::lock_guard lock(mutex_);
  --live_handles_;
  changed_.notify_all();
}

std::vector<RecordedRequest> WindowRequestLog::Requests() {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller can read it while other threads keep adding.
  return requests_;
}

std::vector<RecordedRequest> WindowRequestLog::WaitForRequests(size_t count,
                                                               std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first sleep and after each wake-up, so requests that came
  // earlier count and a spurious wake-up does not end the wait.
  changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
  return requests_;
}

bool WindowRequestLog::WaitForLiveHandles(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The count must match exactly. With a test's handle and one clone alive it is 2, and a wait for
  // 1 ends when the clone is destroyed.
  return changed_.wait_for(lock, timeout, [&] { return live_handles_ == count; });
}

int WindowRequestLog::LiveHandles() {
  std::lock_guard lock(mutex_);
  return live_handles_;
}

RecordingApplication::RecordingApplication()
    : RecordingApplication(std::make_shared<WindowRequestLog>()) {}

// The default constructor delegates here, so a new handle is counted once either way.
RecordingApplication::RecordingApplication(std::shared_ptr<WindowRequestLog> log)
    : log_(std::move(log)) {
  log_->HandleCreated();
}

// The body runs before log_ is released, so the log still exists even for its last handle.
RecordingApplication::~RecordingApplication() { log_->HandleDestroyed(); }

std::unique_ptr<ApplicationHandle> RecordingApplication::Clone() const {
  return std::make_unique<RecordingApplication>(log_);
}

void RecordingApplication::RequestWindow(std::string_view label, WindowRequest request) {
  // The label is copied because the view need not outlive the call.
  log_->Add({std::string(label), request.kind, std::move(request.url)});
}

std::vector<RecordedRequest> CompletedSignInRequests(const std::string& redeem_url) {
  return {{"main", WindowRequest::Kind::Navigate, redeem_url},
          {"main", WindowRequest::Kind::Unminimize, ""},
          {"main", WindowRequest::Kind::Show, ""},
          {"main", WindowRequest::Kind::Focus, ""}};
}

bool operator==(const RecordedRequest& a, const RecordedRequest& b) {
  return a.label == b.label && a.kind == b.kind && a.url == b.url;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecordedRequest.
void PrintTo(const RecordedRequest& request, std::ostream* out) {
  // Indexed by the numeric value of kind, so the names must follow the order of the enum and grow
  // with it.
  static constexpr const char* Kinds[] = {"Navigate", "Unminimize", "Show", "Focus"};
  *out << "{" << request.label << ", " << Kinds[static_cast<int>(request.kind)];
  if (!request.url.empty()) *out << ", " << request.url;
  *out << "}";
}

}  // namespace vexmor::testing
