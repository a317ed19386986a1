// The two callback pages as a real browser renders them: Debian's chromium,
// headless, loads them from a running listener and dumps the DOM it built.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "listener_under_test.h"

namespace vexmor::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::optional<fs::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream entries(path ? path : "");
  for (std::string dir; std::getline(entries, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A throw-away home for the browser: profile, HOME and every XDG directory.
class TemporaryHome {
 public:
  TemporaryHome() {
    std::string pattern = (fs::temp_directory_path() / "vexmor-browser-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryHome() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Dir(const char* name) const {
    fs::create_directories(root_ / name);
    return root_ / name;
  }

 private:
  fs::path root_;
};

// Runs chromium headless on `url` and returns what it writes to stdout (the
// DOM), or nothing if it does not finish within a minute.
std::optional<std::string> DumpDom(const fs::path& chromium, const std::string& url) {
  TemporaryHome home;
  std::vector<std::string> args = {
      chromium.string(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      // No name resolves: the page on 127.0.0.1 is the only thing reachable.
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
      "--user-data-dir=" + home.Dir("profile").string()};
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("--dump-dom");
  args.push_back(url);
  // The child only rewires its output and executes: everything it needs is
  // made before the fork, since another thread may hold a lock at that moment.
  std::vector<std::string> environment = {
      "HOME=" + home.Dir("home").string(),
      "XDG_CONFIG_HOME=" + home.Dir("config").string(),
      "XDG_DATA_HOME=" + home.Dir("data").string(),
      "XDG_CACHE_HOME=" + home.Dir("cache").string(),
      "XDG_STATE_HOME=" + home.Dir("state").string(),
      "XDG_RUNTIME_DIR=" + home.Dir("runtime").string(),
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
      "LANG=C.UTF-8"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int log = ::open((home.Dir("home") / "chromium.log").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

  int out[2];
  if (log < 0 || ::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(log);
  ::close(out[1]);

  std::string dom;
  bool finished = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{out[0], POLLIN, 0};
    if (::poll(&entry, 1, 200) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) {
      finished = true;
      break;
    }
    dom.append(buffer, static_cast<size_t>(got));
  }
  ::close(out[0]);
  if (!finished) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return dom;
}

TEST(CallbackPageInBrowser, ShowsTheRussianTextOfBothPages) {
  const std::optional<fs::path> chromium = FindOnPath("chromium");
  if (!chromium) GTEST_FAIL() << "chromium is not installed (./dev test installs it)";

  ListenerUnderTest listener;
  const std::string base = "http://127.0.0.1:" + std::to_string(listener.port());

  const std::optional<std::string> rejected = DumpDom(*chromium, base + "/");
  ASSERT_TRUE(rejected) << "chromium failed on the rejected page";
  EXPECT_NE(rejected->find("<title>Vexmor</title>"), std::string::npos) << *rejected;
  EXPECT_NE(rejected->find("<h1>Vexmor</h1><p>Эта страница нужна только для входа в "
                           "приложение.</p>"),
            std::string::npos)
      << *rejected;
  EXPECT_TRUE(listener.log().Requests().empty());

  const std::optional<std::string> accepted = DumpDom(*chromium, base + "/cb?g=from-the-browser");
  ASSERT_TRUE(accepted) << "chromium failed on the accepted page";
  EXPECT_NE(accepted->find("<h1>Готово</h1><p>Вы вошли. Вернитесь в приложение Vexmor, эту "
                           "вкладку можно закрыть.</p>"),
            std::string::npos)
      << *accepted;
  EXPECT_EQ(listener.log().WaitForRequests(4, 5s),
            CompletedSignInRequests(listener.RedeemUrlFor("from-the-browser")));
}

}  // namespace
}  // namespace vexmor::testing
