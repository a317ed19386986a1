/*
 * Runs the web view tests inside one process, against a private X display and a local HTTP server.
 * main sets the environment, starts Xvfb, initialises GTK and builds the application before any
 * test runs, since each step relies on the ones before it. Tests then drive a TestWindow from the
 * main thread, and RunUntil turns the GLib loop while they wait. A TestServer answers on its own
 * thread; the two threads share its routes, request counts and held connections under one mutex,
 * and each answer wakes the loop so a waiting condition is looked at again.
 */
#include "web_view_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "core/application_context.h"
#include "core/assets/asset_table.h"
#include "core/product.h"
#include "platform/webview/web_profile.h"
#include "platform/webview/window_content.h"

// Last: its macros (None, Status) would break the headers above.
#include <X11/Xlib.h>

namespace vexmor::test {
namespace {

// Empty until SetEnvironment has made the temporary folder; the paths given to tests are built
// from it.
std::string home;
// Grows over the whole run and is not reset between tests, so a test compares a reading taken
// before with one taken after.
int object_warnings = 0;

// The type system's warnings (a cast of what is no object, a signal of a
// freed one): reads of freed objects inside GLib, where no sanitizer sees them.
void CountObjectWarning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  // Counted, then passed on to GLib's default handler, so the message still reaches the log.
  ++object_warnings;
  g_log_default_handler(domain, level, message, nullptr);
}

// send may take only part of the bytes, so the rest is sent in further rounds. A client that has
// gone ends the writing quietly: MSG_NOSIGNAL turns the SIGPIPE that would kill the test process
// into an error return.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Gives a listening socket that the caller must close, or -1 when the port cannot be had.
// SO_REUSEADDR lets a test bring a server back on a port whose old connections still linger in the
// kernel.
int Listen(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Asks the kernel for the bound port, which is the only way to learn it after binding to port 0.
std::uint16_t PortOf(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

// The loop iteration blocks until some source is ready, so the timer does two jobs: it sets the
// flag and it wakes the loop. A condition changed by another thread needs a wakeup of its own, as
// Answer gives.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        // This removes the source, so the removal after the loop is done only when the timer has
        // not fired; removing it twice would draw a GLib warning.
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  // Asked once more because the condition may have come true in the same round as the timeout.
  // `done` is therefore called at least twice and must bear repeating.
  return done();
}

std::string TestHome() { return home; }

int ObjectWarnings() { return object_warnings; }

Reply Html(std::string_view title, std::string_view body, std::string_view head) {
  const std::string html = "<!doctype html><html><head><meta charset=utf-8><title>" +
                           std::string(title) + "</title>" + std::string(head) + "</head><body>" +
                           std::string(body) + "</body></html>";
  // Content-Length counts the bytes of the finished page, so it stays right for UTF-8 text. The
  // three parts go into the markup unescaped.
  return {
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
      "Connection: close\r\nContent-Length: " +
      std::to_string(html.size()) + "\r\n\r\n" + html};
}

Reply Attachment(std::string_view name, std::string_view body, std::size_t length,
                 Reply::Then then) {
  // A length above the body's size keeps a download unfinished: 4096 bytes announced as 1 << 20
  // (1048576) leave the client waiting for 1044480 more. With Hold the connection stays open
  // meanwhile.
  return {
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Disposition: attachment; filename=\"" +
          std::string(name) +
          "\"\r\nCache-Control: no-store\r\nConnection: close\r\n"
          "Content-Length: " +
          std::to_string(length ? length : body.size()) + "\r\n\r\n" + std::string(body),
      then};
}

// The listener, its port and the wake pipe must be ready before the thread starts, because Serve
// polls both descriptors at once.
TestServer::TestServer(std::uint16_t port) {
  listener_ = Listen(port);
  if (listener_ < 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  port_ = PortOf(listener_);
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  thread_ = std::thread([this] { Serve(); });
}

// The byte in the pipe ends Serve's endless poll; without it join would wait forever, hence the
// abort. Only after the join are the held connections closed, as the thread can then add no more,
// and the descriptors it polled go last.
TestServer::~TestServer() {
  const char wake = 'x';
  if (write(wake_[1], &wake, 1) != 1) std::abort();
  thread_.join();
  ReleaseHeld();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

std::string TestServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

url::Url TestServer::Origin() const { return *url::Url::Parse(Url("/")); }

// A path routed again takes the new reply from the next request on; the lock allows this while the
// server is running.
void TestServer::Route(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(reply);
}

int TestServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

// With an empty `rest` nothing is written and the connections just close, which leaves a reply
// with a longer announced length cut short.
void TestServer::ReleaseHeld(const std::string& rest) {
  std::lock_guard lock(mutex_);
  for (int connection : held_) {
    WriteAll(connection, rest);
    close(connection);
  }
  held_.clear();
}

// Connections are answered one after another on this thread. The wake pipe is looked at before the
// listener, so a server being destroyed takes no further connection.
void TestServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) Answer(connection);
  }
}

// One request per connection: read up to the end of its headers, answer.
void TestServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  // The headers may arrive in several pieces, so reading goes on until the blank line that ends
  // them.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd fd{connection, POLLIN, 0};
    // A client that connects but sends nothing would otherwise block the only server thread; after
    // five seconds without data the request is taken as it stands.
    if (poll(&fd, 1, 5000) <= 0) break;
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  // The path lies between the first space and the next space or question mark. For "GET /page?x=1
  // HTTP/1.1" start is 3 and end is 9, so five characters from index 4 give "/page". A request
  // without both marks gets the empty path.
  const std::size_t start = request.find(' ');
  const std::size_t end = request.find_first_of(" ?", start + 1);
  const std::string path = start == std::string::npos || end == std::string::npos
                               ? ""
                               : request.substr(start + 1, end - start - 1);
  Reply reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
  {
    std::lock_guard lock(mutex_);
    // Counted before the answer is written and for unknown paths too, so a test can wait for a
    // request whose reply is held back.
    ++requests_[path];
    if (auto found = routes_.find(path); found != routes_.end()) reply = found->second;
    if (reply.then == Reply::Then::Hold) held_.push_back(connection);
  }
  WriteAll(connection, reply.bytes);
  if (reply.then == Reply::Then::Close) {
    shutdown(connection, SHUT_WR);
    close(connection);
  }
  // A waiting test sees the request at once.
  g_main_context_wakeup(nullptr);
}

std::string DownloadsFolder() { return home + "/Downloads"; }

// Built on the first call and shared by all tests after it. A failed build ends the process.
platform::Application& TestApplication() {
  static std::unique_ptr<platform::Application> app = [] {
    auto built =
        platform::ApplicationBuilder().Build(MakeApplicationContext(std::nullopt), {"vexmor"});
    if (auto* error = std::get_if<Problem>(&built)) {
      fprintf(stderr, "no application: %s\n", error->what.c_str());
      std::abort();
    }
    return std::move(std::get<std::unique_ptr<platform::Application>>(built));
  }();
  return *app;
}

// The kernel picks a free port, which is given back at once. Another process could take it later,
// so it is closed only for the moment.
std::uint16_t ClosedPort() {
  const int fd = Listen(0);
  const std::uint16_t port = PortOf(fd);
  close(fd);
  return port;
}

TestWindow::TestWindow() {
  context_ = platform::MakeWebContext(EmbeddedAssetTable());
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_));
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(window_, 800, 600);
  gtk_container_add(GTK_CONTAINER(window_), platform::MakeWindowContent(view_));
  // WebKit reports a failed load as finished too, so this counts ends of loads, not successes.
  // Both handlers carry `this`, which is why Close has to disconnect them.
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     if (event == WEBKIT_LOAD_FINISHED) ++static_cast<TestWindow*>(self)->finished_;
                   }),
                   this);
  g_signal_connect(
      view_, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
        ++static_cast<TestWindow*>(self)->web_process_ends_;
      }),
      this);
}

TestWindow::~TestWindow() {
  Close();
  g_object_unref(context_);
}

void TestWindow::Show() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  // Waits until the view is really mapped, as mapping happens while the main loop runs.
  RunUntil([this] { return gtk_widget_get_mapped(GTK_WIDGET(view_)); });
}

void TestWindow::LoadAndWait(const std::string& uri) {
  // The count is taken before the load starts, so loads that finished earlier do not end the wait.
  const int before = finished_;
  webkit_web_view_load_uri(view_, uri.c_str());
  EXPECT_TRUE(RunUntil([&] { return finished_ > before; })) << "no end of the load of " << uri;
}

std::string TestWindow::Title() const {
  // After Close the view is null and the title reads as empty, as does the address below.
  const char* title = view_ ? webkit_web_view_get_title(view_) : nullptr;
  return title ? title : "";
}

std::string TestWindow::Uri() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

// The handlers go first, so that signals sent during or after the destruction cannot reach this
// object. A second call returns at once, which lets the destructor follow an explicit Close.
void TestWindow::Close() {
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  window_ = nullptr;
  view_ = nullptr;
}

bool TitleIs(const TestWindow& window, std::string_view title) {
  // The title is known before the body has fully arrived, so the end of the load is required as
  // well. A test of a page still loading has to compare Title() alone.
  return window.Title() == title && !webkit_web_view_is_loading(window.view());
}

// A shell page is known by the product's name as its title together with an address starting with
// "http", since it keeps the address of the page it stands for. A timeout is no test failure here:
// some tests expect the "".
std::string AwaitShellPage(const TestWindow& window, std::chrono::milliseconds timeout) {
  const auto shown = [&] {
    return TitleIs(window, ProductName) &&
           g_str_has_prefix(webkit_web_view_get_uri(window.view()), "http");
  };
  if (!RunUntil(shown, timeout)) return "";
  return Evaluate(window.view(), "document.querySelector('main h1').textContent");
}

// The callback captures nothing and gets the outcome through its data pointer, while RunUntil
// turns the loop until it has run. A script that throws gives "error: " and the message instead of
// failing the test. A script ending in "; 0" gives "0", whatever the call before it returned.
std::string Evaluate(WebKitWebView* view, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string value;
  } outcome;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& outcome = *static_cast<Outcome*>(data);
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          g_autofree char* text = jsc_value_to_string(value);
          outcome.value = text ? text : "";
        } else {
          outcome.value = std::string("error: ") + error->message;
        }
        outcome.done = true;
      },
      &outcome);
  EXPECT_TRUE(RunUntil([&] { return outcome.done; })) << "no result of " << script;
  return outcome.value;
}

void PressKey(GtkWindow* window, guint keyval, guint state, guint keycode_of) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  // Takes the first hardware key that yields the keyval; the code stays 0 when the keymap has
  // none. With `keycode_of` the event carries one key's symbol on another key's code.
  if (gdk_keymap_get_entries_for_keyval(keymap, keycode_of ? keycode_of : keyval, &keys, &count)) {
    keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
  }
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops the event's window and string, so the event needs a reference and a
    // copy of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->key.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
    event->key.state = state;
    event->key.keyval = keyval;
    event->key.hardware_keycode = keycode;
    event->key.string = g_strdup("");
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    // Delivered straight to GTK without passing through the X server, so the handlers have run
    // when this returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

// The root itself counts when it matches. The pointers are borrowed and hold only while the
// widgets live; of the list of children only the list is freed.
std::vector<GtkWidget*> FindWidgets(GtkWidget* root, GType type) {
  std::vector<GtkWidget*> found;
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) found.push_back(root);
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* child = children; child; child = child->next) {
      for (GtkWidget* widget : FindWidgets(GTK_WIDGET(child->data), type)) found.push_back(widget);
    }
    g_list_free(children);
  }
  return found;
}

}  // namespace vexmor::test

namespace {

using vexmor::test::home;

// Xvfb on an unused high display number: its -displayfd search from :0 would
// replace the sockets of displays other tests use.
pid_t StartXvfb(std::string& display) {
  std::random_device seed;
  std::mt19937 random(seed());
  // Each round draws a new number and skips those with a lock file or socket. A server that fails
  // to start or does not answer costs one of the 20 rounds.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int number = std::uniform_int_distribution(200, 30000)(random);
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
    int ready[2];
    // Made without close-on-exec, because Xvfb must inherit the write end to report on it that it
    // is ready.
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string fd = std::to_string(ready[1]);
      const std::string name = ":" + std::to_string(number);
      execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      // Reached only when Xvfb could not be started; _exit leaves without running the exit
      // handlers copied from the parent.
      _exit(127);
    }
    // The parent's copy must be closed, or the read below would never see the end of the pipe when
    // the child dies before reporting.
    close(ready[1]);
    char answer[16] = {};
    const ssize_t got = read(ready[0], answer, sizeof answer - 1);
    close(ready[0]);
    // Under load another server can take the number between the check and
    // the start: only a display that answers counts.
    const std::string name = ":" + std::to_string(number);
    if (got > 0) {
      if (Display* connection = XOpenDisplay(name.c_str())) {
        XCloseDisplay(connection);
        display = name;
        return pid;
      }
      kill(pid, SIGTERM);
    }
    // Reaps the child before the next round, whether it ended by itself or by the signal above.
    waitpid(pid, nullptr, 0);  // lost the number to another server
  }
  return -1;
}

void SetEnvironment() {
  g_autofree char* root = g_dir_make_tmp("vexmor-webview-XXXXXX", nullptr);
  home = root;
  const std::pair<const char*, const char*> places[] = {
      {"HOME", ""},
      {"XDG_CONFIG_HOME", "/.config"},
      {"XDG_DATA_HOME", "/.local/share"},
      {"XDG_CACHE_HOME", "/.cache"},
      {"XDG_STATE_HOME", "/.local/state"},
      {"XDG_RUNTIME_DIR", "/runtime"},
  };
  for (const auto& [name, below] : places) {
    const std::string path = home + below;
    std::filesystem::create_directories(path);
    setenv(name, path.c_str(), 1);
  }
  // The XDG rules want the runtime directory open to its owner alone.
  std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
  // Downloads are saved under HOME, where the desktop's own set-up puts them.
  std::filesystem::create_directories(home + "/Downloads");
  FILE* dirs = fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
  fputs("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", dirs);
  fclose(dirs);
  // No session bus (nor one started for the test), no accessibility bus, no
  // dconf, no proxy: nothing outside the test's folder and 127.0.0.1.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-bus").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // Keeps GTK on the Xvfb display even when the tests are started from a Wayland session.
  setenv("GDK_BACKEND", "x11", 1);
  setenv("LANG", "C.UTF-8", 1);
  for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                            "ALL_PROXY", "no_proxy", "NO_PROXY", "WAYLAND_DISPLAY"})
    unsetenv(proxy);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  SetEnvironment();
  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb < 0) {
    fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  // Stays a failure unless the tests really run, so a missing display cannot pass as success.
  int result = 1;
  g_log_set_handler("GLib-GObject", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                    vexmor::test::CountObjectWarning, nullptr);
  if (gtk_init_check(nullptr, nullptr)) {
    // Made before any web context: making it sets the environment, which
    // the engine's threads read.
    vexmor::test::TestApplication();
    result = RUN_ALL_TESTS();
  } else {
    fprintf(stderr, "no display at %s\n", display.c_str());
  }
  // Stopped and reaped after the tests, so that no display server outlives the run.
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  // With an error code the removal does not throw, so leftover files cannot change the result of
  // the tests.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
