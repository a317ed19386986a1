/*
 * Writes only the newest content of a burst, on its own thread, once the delay since the latest
 * Submit has passed. All state is shared under lock_, and the worker and flushing callers wait on
 * the same condition variable, hence notify_all.
 */
#include "core/storage/coalesced_writer.h"

#include <system_error>
#include <utility>

#include "core/fatal.h"

namespace vexmor {

CoalescedWriter::CoalescedWriter(std::chrono::milliseconds delay, Write write)
    : delay_(delay), write_(std::move(write)) {
  try {
    thread_ = std::thread(&CoalescedWriter::Run, this);
  } catch (const std::system_error& error) {
    Fatal(std::string("cannot start a file writer thread: ") + error.what());
  }
}

CoalescedWriter::~CoalescedWriter() {
  Flush();
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CoalescedWriter::Submit(std::string content) {
  {
    std::lock_guard guard(lock_);
    pending_ = std::move(content);
    // With a delay of 500 ms, submits at 0 and 300 ms cause one write at about 800 ms.
    due_ = Clock::now() + delay_;
  }
  changed_.notify_all();
}

void CoalescedWriter::Flush() {
  std::unique_lock guard(lock_);
  flushing_ = true;
  changed_.notify_all();
  // pending_ is emptied before the write begins, so writing_ must be checked too or Flush could
  // return mid-write.
  changed_.wait(guard, [&] { return !pending_ && !writing_; });
  flushing_ = false;
}

void CoalescedWriter::Run() {
  std::unique_lock guard(lock_);
  while (true) {
    changed_.wait(guard, [&] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping, with nothing left to write
    // A later change moves the due time on; a flush or the end does not wait.
    while (pending_ && !flushing_ && !stopping_ && Clock::now() < due_) {
      changed_.wait_until(guard, due_);
    }
    if (!pending_) continue;
    std::string content = *std::exchange(pending_, std::nullopt);
    writing_ = true;
    // Submit can store new content during a slow write; the next pass picks it up.
    guard.unlock();
    write_(content);
    guard.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace vexmor
