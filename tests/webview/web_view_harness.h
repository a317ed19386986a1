// The in-process tests of the web view layer: a real web view in a window on
// the tests' own Xvfb, a local HTTP server on 127.0.0.1, and the GLib main
// loop run until what a test waits for has happened.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/application.h"
#include "url/url.h"

namespace vexmor::test {

using namespace std::chrono_literals;

// Runs the main loop until `done` holds or `timeout` passes; whether it holds.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s);

// The warnings and criticals of the GLib type system so far: each is a read
// of an object that is gone (or never was), which the sanitizers cannot see.
int ObjectWarnings();

// The temporary folder that stands for HOME and the XDG directories.
std::string TestHome();

// What the server answers a path with.
struct Reply {
  enum class Then { Close, Hold };
  std::string bytes;        // status line, headers and (part of) the body
  Then then = Then::Close;  // Hold keeps the connection open, silent, until ReleaseHeld
};

// An HTML page with `title` whose body is `body`, closed after it.
Reply Html(std::string_view title, std::string_view body = "", std::string_view head = "");

// A file to save: `body` under `name`, announced as `length` bytes (the
// body's own length when not given), as an attachment.
Reply Attachment(std::string_view name, std::string_view body, std::size_t length = 0,
                 Reply::Then then = Reply::Then::Close);

// An HTTP server on 127.0.0.1 in a thread of its own; unknown paths get 404.
class TestServer {
 public:
  // Port 0 takes a free one; a given port is taken again (SO_REUSEADDR).
  explicit TestServer(std::uint16_t port = 0);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string Url(std::string_view path) const;
  url::Url Origin() const;

  void Route(const std::string& path, Reply reply);
  // Requests received for `path` so far.
  int Requests(const std::string& path) const;
  // Writes `rest` on every held connection and closes them.
  void ReleaseHeld(const std::string& rest = "");

 private:
  void Serve();
  void Answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::map<std::string, int> requests_;
  std::vector<int> held_;
  std::thread thread_;
};

// The folder downloads are saved in, under the test's HOME.
std::string DownloadsFolder();

// The shell's application as the features see it (made once, never run):
// for the features that ask for one, such as the download callback.
platform::Application& TestApplication();

// A port on 127.0.0.1 that nothing listens on (for now).
std::uint16_t ClosedPort();

// A window holding a web view in the shell's window content, on a web
// context of its own made as the shell makes it. Destroying it ends both.
class TestWindow {
 public:
  TestWindow();
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  WebKitWebContext* context() const { return context_; }

  void Show();
  // Loads `uri` and waits until the load finished (successfully or not).
  void LoadAndWait(const std::string& uri);
  std::string Title() const;
  std::string Uri() const;
  // Destroys the window now (the destructor then only drops the context).
  void Close();
  // Main-frame loads that finished so far.
  int finished() const { return finished_; }
  // Whether the web process ended since the view was made.
  int web_process_ends() const { return web_process_ends_; }

 private:
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  int finished_ = 0;
  int web_process_ends_ = 0;
};

// The title the view shows once the condition holds: a helper for waits.
bool TitleIs(const TestWindow& window, std::string_view title);

// Waits until the view shows one of the shell's own pages (the load error
// page, the page stopped page) and gives its heading; "" when none came.
std::string AwaitShellPage(const TestWindow& window, std::chrono::milliseconds timeout = 30s);

// Runs `script` in the view's page and waits for its result as a string.
std::string Evaluate(WebKitWebView* view, const std::string& script);

// Presses and releases `keyval` with `state` held, as the X server reports a
// key: to the window, on the keyboard's hardware key (that of `keycode_of`
// when given, as a key of another layout would come).
void PressKey(GtkWindow* window, guint keyval, guint state = 0, guint keycode_of = 0);

// Every widget of `type` under `root`, depth first.
std::vector<GtkWidget*> FindWidgets(GtkWidget* root, GType type);

}  // namespace vexmor::test
