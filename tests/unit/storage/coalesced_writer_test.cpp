#include "core/storage/coalesced_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexmor {
namespace {

using namespace std::chrono_literals;

// What the writer wrote, and on which thread.
struct Written {
  std::mutex lock;
  std::vector<std::string> contents;
  std::vector<std::thread::id> threads;

  CoalescedWriter::Write Recorder() {
    return [this](const std::string& content) {
      std::lock_guard guard(lock);
      contents.push_back(content);
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::vector<std::string> Contents() {
    std::lock_guard guard(lock);
    return contents;
  }
};

TEST(CoalescedWriter, ABurstIsOneWriteOfTheLastContentOffTheCallersThread) {
  Written written;
  CoalescedWriter writer(200ms, written.Recorder());
  for (int step = 1; step <= 10; ++step) {
    writer.Submit("zoom " + std::to_string(step));
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(written.Contents().empty()) << "written before the burst paused";
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(written.Contents(), std::vector<std::string>{"zoom 10"});
  EXPECT_NE(written.threads.at(0), std::this_thread::get_id());
}

TEST(CoalescedWriter, FlushAndTheEndWriteWhatWaitsAtOnce) {
  Written written;
  {
    CoalescedWriter writer(1h, written.Recorder());
    writer.Submit("first");
    writer.Flush();
    EXPECT_EQ(written.Contents(), std::vector<std::string>{"first"});
    writer.Flush();  // nothing waits: nothing written
    writer.Submit("second");
    writer.Submit("last");
  }  // the writer's end
  EXPECT_EQ(written.Contents(), (std::vector<std::string>{"first", "last"}));
}

}  // namespace
}  // namespace vexmor
