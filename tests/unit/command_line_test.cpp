/*
 * Follows a command line to its exit status: ReadCommandLine picks the action, CommandLineAnswer
 * makes the text for help or version, and PrintAnswer writes it and returns 0, or 1 after a
 * message on standard error.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vexmor {
namespace {

struct CommandLineCase {
  const char* why;
  // The program's name comes first, as in argv. That is why a lone "--help" is a name and the
  // program runs.
  std::vector<std::string> command_line;
  CommandLineAction action;
};

TEST(CommandLine, AnswersHelpAndVersionAndRunsOnAnythingElse) {
  using enum CommandLineAction;
  // The arguments after the name are read from left to right until one is exactly --help or
  // --version, or until a --. So "--help --" is Help, while "-- --help" is Run, and whatever is
  // not recognised is passed over without an error.
  const CommandLineCase cases[] = {
      {"no arguments", {"vexmor"}, Run},
      {"an empty command line", {}, Run},
      {"rule 2: --help", {"vexmor", "--help"}, Help},
      {"rule 2: --version", {"vexmor", "--version"}, Version},
      {"rule 2: after other arguments", {"vexmor", "https://x.example/", "--version"}, Version},
      {"rule 2: the first of the two wins", {"vexmor", "--version", "--help"}, Version},
      {"rule 2: the first of the two wins, other order", {"vexmor", "--help", "--version"}, Help},
      {"rule 1: after -- it is an argument", {"vexmor", "--", "--help"}, Run},
      {"rule 1: only a -- before it counts", {"vexmor", "--help", "--"}, Help},
      {"rule 3: the program's name is no option", {"--help"}, Run},
      {"rule 3: short forms are other arguments", {"vexmor", "-h", "-v", "-V"}, Run},
      {"rule 3: no abbreviations", {"vexmor", "--vers", "--he"}, Run},
      {"rule 3: no attached value", {"vexmor", "--help=all", "--version=1"}, Run},
      {"rule 3: case matters", {"vexmor", "--HELP", "--Version"}, Run},
      {"rule 3: unknown options are handed over", {"vexmor", "--new-window", "x"}, Run},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ReadCommandLine(c.command_line), c.action);
  }
}

TEST(CommandLine, VersionNamesTheProductAndHelpTheOptions) {
  EXPECT_EQ(CommandLineAnswer(CommandLineAction::Version), "Vexmor 1.0.0\n");
  const std::string usage = CommandLineAnswer(CommandLineAction::Help);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(usage.rfind("Использование: vexmor [--help | --version]\n", 0), 0u) << usage;
  for (const char* named : {"--help", "--version", "VEXMOR_URL", "G_MESSAGES_DEBUG=vexmor"}) {
    EXPECT_NE(usage.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, PrintAnswerWritesAllOrFails) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PrintAnswer(file, "Vexmor 1.0.0\n"), 0);
  // A stream that was written to must be repositioned before it is read; this also takes the
  // reading back to the start.
  std::rewind(file);
  char read_back[32] = {};
  // Reads at most 31 bytes, so the last zero of the array stays and ends the string. The answer is
  // 13 bytes long with its newline.
  EXPECT_EQ(std::fread(read_back, 1, sizeof read_back - 1, file), 13u);
  EXPECT_STREQ(read_back, "Vexmor 1.0.0\n");
  std::fclose(file);

  // A full disk: the answer cannot be written, and the status says so.
  std::FILE* full = std::fopen("/dev/full", "w");
  // /dev/full can be opened, but writing to it fails with ENOSPC. A short text may first sit in
  // the stream's buffer without any error, so PrintAnswer can report the failure only if it
  // flushes before it returns.
  ASSERT_NE(full, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrintAnswer(full, CommandLineAnswer(CommandLineAction::Help)), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vexmor: cannot write the answer: No space left on device\n");
  std::fclose(full);
}

}  // namespace
}  // namespace vexmor
