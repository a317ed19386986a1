// Figures of the sign-in callback listener:
//   - the round trip of a callback, from connect to the response's last byte,
//     over 1,000 sequential rejected requests and one accepted one;
//   - the same round trip while six idle connections are open, as a browser
//     opens them ahead of its request;
//   - the accepted return behind 100 idle connections, and behind 16 that
//     each send one byte every 4 seconds (the product's waits, 5 runs each);
//   - how long a superseded idle listener takes to free its port;
//   - the CPU time an idle listener spends while waiting for 10 seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/sign_in/callback_listener.h"
#include "core/sign_in/callback_request.h"
#include "core/sign_in/sign_in_generation.h"
#include "core/sign_in/sign_in_secret.h"

namespace {

using namespace vexmor;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Window requests go nowhere; the bench only counts them.
class CountingApplication : public ApplicationHandle {
 public:
  explicit CountingApplication(std::atomic<int>* requests) : requests_(requests) {}
  std::unique_ptr<ApplicationHandle> Clone() const override {
    return std::make_unique<CountingApplication>(requests_);
  }
  void RequestWindow(std::string_view, WindowRequest) override { ++*requests_; }

 private:
  std::atomic<int>* requests_;
};

struct RunningListener {
  uint16_t port = 0;
  std::thread thread;
};

RunningListener StartListener(std::atomic<int>* requests) {
  std::optional<FileDescriptor> socket = OpenLoopbackListener();
  if (!socket) {
    std::fprintf(stderr, "no loopback socket\n");
    std::exit(1);
  }
  RunningListener listener;
  listener.port = *LocalPort(*socket);
  const uint64_t generation = SignInGeneration.fetch_add(1) + 1;
  listener.thread =
      std::thread(RunCallbackListener,
                  ListenerContext{std::make_unique<CountingApplication>(requests),
                                  *url::Url::Parse("https://vexmor.com"), MakeSignInVerifier(),
                                  *std::move(socket), generation},
                  ListenerTiming{});
  return listener;
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Connect, send, read up to the response's end; the time of the whole.
std::chrono::nanoseconds RoundTrip(uint16_t port, const std::string& request,
                                   size_t response_size) {
  const auto start = Clock::now();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[4096];
  size_t received = 0;
  while (received < response_size) {
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    received += static_cast<size_t>(got);
  }
  const auto elapsed = Clock::now() - start;
  ::close(fd);
  if (received != response_size) {
    std::fprintf(stderr, "short response: %zu of %zu bytes\n", received, response_size);
    std::exit(1);
  }
  return elapsed;
}

double Micros(std::chrono::nanoseconds d) { return d.count() / 1000.0; }

std::string Get(uint16_t port, const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

void BenchRoundTrip() {
  std::atomic<int> requests{0};
  RunningListener listener = StartListener(&requests);
  const std::string rejected_request = Get(listener.port, "/nope");
  const size_t rejected_size = CallbackResponse(Rejection{}).size();
  std::vector<std::chrono::nanoseconds> times;
  for (int i = 0; i < 1000; ++i)
    times.push_back(RoundTrip(listener.port, rejected_request, rejected_size));
  const auto accepted = RoundTrip(listener.port, Get(listener.port, "/cb?g=bench-grant"),
                                  CallbackResponse(SignInGrant{}).size());
  listener.thread.join();

  std::sort(times.begin(), times.end());
  std::printf("callback round trip, 1000 rejected: p50 %.1f us, p99 %.1f us, max %.1f us\n",
              Micros(times[499]), Micros(times[989]), Micros(times.back()));
  std::printf("callback round trip, accepted:      %.1f us (window requests made: %d)\n",
              Micros(accepted), requests.load());
}

// Connected sockets that send nothing, as a browser's speculative connections.
std::vector<int> OpenIdleConnections(uint16_t port, int count) {
  std::vector<int> fds;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      std::perror("connect");
      std::exit(1);
    }
    fds.push_back(fd);
  }
  std::this_thread::sleep_for(50ms);  // the listener takes them off its queue
  return fds;
}

void BenchRoundTripBesideIdleConnections() {
  constexpr int Idle = 6;
  std::atomic<int> requests{0};
  RunningListener listener = StartListener(&requests);
  const std::vector<int> idle = OpenIdleConnections(listener.port, Idle);
  const std::string rejected_request = Get(listener.port, "/nope");
  const size_t rejected_size = CallbackResponse(Rejection{}).size();
  std::vector<std::chrono::nanoseconds> times;
  for (int i = 0; i < 1000; ++i)
    times.push_back(RoundTrip(listener.port, rejected_request, rejected_size));
  RoundTrip(listener.port, Get(listener.port, "/cb?g=bench-grant"),
            CallbackResponse(SignInGrant{}).size());
  listener.thread.join();
  for (int fd : idle) ::close(fd);

  std::sort(times.begin(), times.end());
  std::printf(
      "callback round trip beside %d idle connections, 1000 rejected: p50 %.1f us, p99 %.1f us, "
      "max %.1f us\n",
      Idle, Micros(times[499]), Micros(times[989]), Micros(times.back()));
}

// The accepted return's round trip while `idle` connections send nothing and
// `trickling` ones send one byte of a head every 4 seconds.
std::chrono::nanoseconds ReturnBehind(int idle, int trickling) {
  std::atomic<int> requests{0};
  RunningListener listener = StartListener(&requests);
  const std::vector<int> trickle = OpenIdleConnections(listener.port, trickling);
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    const std::string head = "GET /slow HTTP/1.1\r\nX-Fill: " + std::string(4096, 'x');
    for (size_t at = 0; !stop && at < head.size(); ++at) {
      for (int fd : trickle) ::send(fd, &head[at], 1, MSG_NOSIGNAL);
      for (int i = 0; i < 400 && !stop; ++i) std::this_thread::sleep_for(10ms);
    }
  });
  std::this_thread::sleep_for(1s);  // every trickling connection has sent a byte since
  const std::vector<int> silent = OpenIdleConnections(listener.port, idle);
  const auto time = RoundTrip(listener.port, Get(listener.port, "/cb?g=bench-grant"),
                              CallbackResponse(SignInGrant{}).size());
  stop = true;
  trickler.join();
  listener.thread.join();
  for (int fd : trickle) ::close(fd);
  for (int fd : silent) ::close(fd);
  return time;
}

void BenchReturnBehindHostileConnections() {
  struct Crowd {
    const char* what;
    int idle;
    int trickling;
  };
  for (const Crowd crowd : {Crowd{"100 idle connections", 100, 0},
                            Crowd{"16 connections sending a byte every 4 s", 0, 16}}) {
    std::vector<std::chrono::nanoseconds> times;
    for (int run = 0; run < 5; ++run) times.push_back(ReturnBehind(crowd.idle, crowd.trickling));
    std::sort(times.begin(), times.end());
    std::printf("accepted return behind %s, 5 runs: median %.2f ms, max %.2f ms\n", crowd.what,
                Micros(times[2]) / 1000, Micros(times.back()) / 1000);
  }
}

// Whether 127.0.0.1:port can be bound, that is, nothing holds it any more.
bool PortIsFree(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return free;
}

void BenchSupersede() {
  std::vector<std::chrono::nanoseconds> times;
  for (int i = 0; i < 20; ++i) {
    std::atomic<int> requests{0};
    RunningListener listener = StartListener(&requests);
    // Supersede at a different point of the listener's 200 ms turn each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + 13 * i));
    const auto start = Clock::now();
    SignInGeneration.fetch_add(1);
    while (!PortIsFree(listener.port)) std::this_thread::sleep_for(200us);
    times.push_back(Clock::now() - start);
    listener.thread.join();
  }
  std::sort(times.begin(), times.end());
  std::printf("superseded listener frees its port, 20 runs: median %.1f ms, max %.1f ms\n",
              Micros(times[10]) / 1000, Micros(times.back()) / 1000);
}

double ThreadCpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

void BenchIdleCpu() {
  std::atomic<int> requests{0};
  RunningListener listener = StartListener(&requests);
  clockid_t clock;
  pthread_getcpuclockid(listener.thread.native_handle(), &clock);
  const double cpu_start = ThreadCpuSeconds(clock);
  const auto wall_start = Clock::now();
  std::this_thread::sleep_for(10s);
  const double cpu = ThreadCpuSeconds(clock) - cpu_start;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
  SignInGeneration.fetch_add(1);
  listener.thread.join();
  std::printf("idle listener over %.1f s: %.3f ms CPU, %.4f%% of a core\n", wall, cpu * 1000,
              cpu / wall * 100);
}

}  // namespace

// Round-trip tails follow the machine's load, so the figures carry it.
void PrintLoad() {
  std::ifstream loadavg("/proc/loadavg");
  double one_minute = 0;
  if (loadavg >> one_minute) {
    std::printf("load average (1 min) %.2f on %u hardware threads\n", one_minute,
                std::thread::hardware_concurrency());
  }
}

int main() {
  PrintLoad();
  BenchRoundTrip();
  BenchRoundTripBesideIdleConnections();
  BenchReturnBehindHostileConnections();
  BenchSupersede();
  BenchIdleCpu();
  return 0;
}
