// Writes a file's latest content on a thread of its own, once changes have
// paused: a burst of changes is one write, and the thread that makes them
// never waits for the disk. Flush (and the destructor) writes what is still
// waiting at once and returns when it is on the disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vexmor {

class CoalescedWriter {
 public:
  // `write` runs on the writer's thread only, with the latest content.
  using Write = std::function<void(const std::string& content)>;

  CoalescedWriter(std::chrono::milliseconds delay, Write write);
  ~CoalescedWriter();
  CoalescedWriter(const CoalescedWriter&) = delete;
  CoalescedWriter& operator=(const CoalescedWriter&) = delete;

  // Replaces whatever waits; written `delay` after the last of a burst.
  void Submit(std::string content);

  // Writes what waits now, and returns once no write is waiting or under way.
  void Flush();

 private:
  using Clock = std::chrono::steady_clock;

  void Run();

  const std::chrono::milliseconds delay_;
  const Write write_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::optional<std::string> pending_;
  Clock::time_point due_;
  bool writing_ = false;
  bool flushing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace vexmor
