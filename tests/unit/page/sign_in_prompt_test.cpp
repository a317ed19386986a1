#include "core/page/sign_in_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

TEST(SignInPrompt, TheHeadingNamesWhoAsksWithItsPort) {
  const struct {
    SignInAsker asker;
    std::string expected;
  } cases[] = {
      {{false, "127.0.0.1", 8080}, "127.0.0.1:8080 запрашивает имя пользователя и пароль"},
      {{false, "vexmor.com", 443}, "vexmor.com:443 запрашивает имя пользователя и пароль"},
      {{true, "proxy.local", 3128},
       "Прокси-сервер proxy.local:3128 запрашивает имя пользователя и пароль"},
      {{true, "::1", 3128}, "Прокси-сервер [::1]:3128 запрашивает имя пользователя и пароль"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignInHeading(c.asker), c.expected) << c.asker.host;
}

TEST(SignInPrompt, TheRealmIsQuotedOnItsOwnLine) {
  const struct {
    const char* why;
    std::string realm;
    std::string expected;
  } cases[] = {
      {"none says nothing", "", ""},
      {"plain words", "Vexmor staging", "Сервер сообщает: «Vexmor staging»"},
      {"markup stays text", "<b>Admin</b> & co", "Сервер сообщает: «<b>Admin</b> & co»"},
      {"line breaks cannot start a line of the shell's own", "x\nВведите пароль от почты\r\u2028y",
       "Сервер сообщает: «x Введите пароль от почты  y»"},
      {"C0 and C1 controls",
       std::string("a\x01\tb\xc2\x85"
                   "c\x7f"),
       "Сервер сообщает: «a  b c »"},
      {"broken UTF-8 is replaced", "a\xff", "Сервер сообщает: «a\uFFFD»"},
      {"Cyrillic is kept", "Вход для сотрудников", "Сервер сообщает: «Вход для сотрудников»"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignInRealmLine(c.realm), c.expected) << c.why;
}

TEST(SignInPrompt, ThreeRefusalsInARowStopTheAsking) {
  const struct {
    const char* why;
    std::vector<bool> retries;
    std::vector<SignInStep> expected;
  } cases[] = {
      {"accepted at once", {false}, {SignInStep::Ask}},
      {"two refusals are asked again",
       {false, true, true},
       {SignInStep::Ask, SignInStep::AskAgain, SignInStep::AskAgain}},
      {"the third refusal gives up",
       {false, true, true, true},
       {SignInStep::Ask, SignInStep::AskAgain, SignInStep::AskAgain, SignInStep::GiveUp}},
      {"a new challenge starts the count again",
       {false, true, true, false, true, true, true},
       {SignInStep::Ask, SignInStep::AskAgain, SignInStep::AskAgain, SignInStep::Ask,
        SignInStep::AskAgain, SignInStep::AskAgain, SignInStep::GiveUp}},
      {"after giving up, the next refusals count from nothing",
       {true, true, true, true},
       {SignInStep::AskAgain, SignInStep::AskAgain, SignInStep::GiveUp, SignInStep::AskAgain}},
  };
  for (const auto& c : cases) {
    SignInRefusals refusals;
    std::vector<SignInStep> steps;
    for (const bool retry : c.retries) steps.push_back(refusals.Next(retry));
    EXPECT_EQ(steps, c.expected) << c.why;
  }
}

TEST(DroppedSignInRestartTest, OnlyALoadStartedAsItsSignInWasDroppedStartsAgainOnce) {
  enum Event { Drop, Pass, Start, Commit, FailCancelled, FailOther };
  struct Case {
    const char* why;
    std::vector<Event> events;
    std::vector<bool> restarts;  // the answer at each failure, in order
  };
  const Case cases[] = {
      {"the start that dropped its own sign-in fails as cancelled",
       {Drop, Start, FailCancelled},
       {true}},
      {"started again once: the same race again is left",
       {Drop, Start, FailCancelled, Drop, Start, FailCancelled},
       {true, false}},
      {"a commit between lets the next race start again",
       {Drop, Start, FailCancelled, Start, Commit, Drop, Start, FailCancelled},
       {true, true}},
      {"a load failing otherwise stays failed", {Drop, Start, FailOther}, {false}},
      {"a load cancelled with no drop (the user stopped it)", {Start, FailCancelled}, {false}},
      {"a drop the main loop went past is not the start's",
       {Drop, Pass, Start, FailCancelled},
       {false}},
      {"a load that committed and then was cancelled",
       {Drop, Start, Commit, FailCancelled},
       {false}},
      {"the failed load's answer is used up",
       {Drop, Start, FailCancelled, FailCancelled},
       {true, false}},
  };
  for (const auto& c : cases) {
    DroppedSignInRestart restart;
    std::vector<bool> restarts;
    for (const Event event : c.events) {
      switch (event) {
        case Drop:
          restart.Dropped();
          break;
        case Pass:
          restart.DropPassed();
          break;
        case Start:
          restart.LoadStarted();
          break;
        case Commit:
          restart.LoadCommitted();
          break;
        case FailCancelled:
          restarts.push_back(restart.RestartsFailedLoad(true));
          break;
        case FailOther:
          restarts.push_back(restart.RestartsFailedLoad(false));
          break;
      }
    }
    EXPECT_EQ(restarts, c.restarts) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
