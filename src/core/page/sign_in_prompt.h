// The sign-in a server or a proxy asks for (HTTP authentication): what its
// dialog says, and when it stops asking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexmor {

struct SignInAsker {
  bool proxy = false;
  std::string host;  // as the engine names it: a name, an IPv4 or an IPv6 address
  std::uint16_t port = 0;
};

// The heading: "<host>:<port> запрашивает имя пользователя и пароль", with
// "Прокси-сервер " before a proxy and an IPv6 address in brackets.
std::string SignInHeading(const SignInAsker& asker);

// The server's own words (its realm), quoted, after "Сервер сообщает: ".
// They are outside text: control characters and line breaks become spaces,
// so they stay on their line within the quotes; none at all gives "".
std::string SignInRealmLine(std::string_view realm);

enum class SignInStep {
  Ask,       // a first request: ask for the user name and password
  AskAgain,  // the last ones were refused: ask again, saying so
  GiveUp,    // refused SignInRefusalsBeforeGivingUp times in a row: show the answer
};

// Counts the refusals in a row: `retry` is whether the request follows a
// refused answer to the same challenge.
class SignInRefusals {
 public:
  SignInStep Next(bool retry);

 private:
  int refused_ = 0;
};

// The engine may hand the window a load's sign-in before it tells the window
// that the load started (the two come from different processes); the late
// start then drops the request at once, and the load fails as cancelled with
// nothing shown. Told the events in order, this says when a failed load is
// such a one, to be started again: once, until a load commits.
class DroppedSignInRestart {
 public:
  void Dropped() { dropped_ = true; }
  // The drop was not the start's: the main loop went on before any load started.
  void DropPassed() { dropped_ = false; }
  void LoadStarted() {
    started_after_drop_ = dropped_;
    dropped_ = false;
  }
  void LoadCommitted() { started_after_drop_ = dropped_ = restarted_ = false; }
  // Whether the load that failed (`cancelled`: by the engine's cancel) starts again.
  bool RestartsFailedLoad(bool cancelled);

 private:
  bool dropped_ = false;             // a request was dropped just now
  bool started_after_drop_ = false;  // the load under way started as one was dropped
  bool restarted_ = false;           // a load was started again and has not committed
};

}  // namespace vexmor
