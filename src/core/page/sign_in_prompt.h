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

}  // namespace vexmor
