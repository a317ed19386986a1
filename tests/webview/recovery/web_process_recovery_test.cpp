// The web process gone: the page is reloaded at once, unless it went twice
// within the crash-loop window; an end the shell asked for is no crash.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "core/ui_texts.h"
#include "platform/webview/recovery/web_process_recovery.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// The engine's web processes among this process's descendants.
std::set<pid_t> WebProcesses() {
  // All processes are read before any ancestry is followed, since /proc may list a child before
  // its parent.
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> name;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    // Entries that are no process, such as "self" or "meminfo", turn into 0 here.
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    // A process may end between the listing and this read; it is passed over.
    if (!std::getline(stat, line)) continue;
    // The name may itself hold spaces or parentheses, so it runs from the first "(" to the last
    // ")".
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    name[pid] = line.substr(open + 1, close - open - 1);
    parent[pid] = static_cast<pid_t>(atoi(line.c_str() + close + 4));  // after ") S "
  }
  closedir(proc);
  std::set<pid_t> found;
  for (const auto& [pid, comm] : name) {
    // Linux keeps 15 characters of a process name, which cuts the final "s".
    if (comm.rfind("WebKitWebProces", 0) != 0) continue;
    // A parent that was not read comes back as 0, which ends the walk as init's 1 does.
    for (pid_t up = parent[pid]; up > 1; up = parent[up]) {
      if (up == getpid()) {
        found.insert(pid);
        break;
      }
    }
  }
  return found;
}

enum class End { ByShell, Killed };
enum class Then { Reload, PageStopped };

TEST(WebProcessRecoveryTest, ReloadsUntilItEndsTwiceInAShortTime) {
  TestServer server;
  server.Route("/page", Html("alive"));
  TestWindow window;
  platform::AttachWebProcessRecovery(window.view());
  window.Show();
  webkit_web_view_load_uri(window.view(), server.Url("/page").c_str());
  ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "alive"); }));

  struct Step {
    End end;
    Then then;
    const char* why;
  } const steps[] = {
      {End::ByShell, Then::Reload,
       "rule 1: an end the shell asked for reloads and counts for nothing"},
      {End::Killed, Then::Reload, "rule 3: the first crash reloads"},
      {End::Killed, Then::PageStopped, "rule 2: the second crash within the window stops"},
  };
  // The steps build on one window's history, so their order matters: were the shell's own end
  // counted as a crash, the first kill would already be the second and stop the page.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const int ends = window.web_process_ends();
    const int requests = server.Requests("/page");
    if (step.end == End::ByShell) {
      webkit_web_view_terminate_web_process(window.view());
    } else {
      const std::set<pid_t> processes = WebProcesses();
      // With nothing to kill, the wait below could only time out.
      ASSERT_FALSE(processes.empty());
      for (pid_t pid : processes) kill(pid, SIGKILL);
    }
    ASSERT_TRUE(RunUntil([&] { return window.web_process_ends() == ends + 1; }));
    if (step.then == Then::Reload) {
      ASSERT_TRUE(RunUntil([&] {
        // The title alone proves nothing, as it was "alive" before the end too; the one further
        // request shows the reload.
        return server.Requests("/page") == requests + 1 && TitleIs(window, "alive");
      })) << window.Title();
    } else {
      EXPECT_EQ(AwaitShellPage(window), texts::PageStoppedTitle);
      EXPECT_EQ(window.Uri(), server.Url("/page"));
      // No further request was made, so the stopped page was not fetched again behind the shell's
      // page.
      EXPECT_EQ(server.Requests("/page"), requests);
    }
  }
}

}  // namespace
}  // namespace vexmor::test
