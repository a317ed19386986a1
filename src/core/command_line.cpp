/*
 * Answers the usage and version questions in three steps: ReadCommandLine picks an action,
 * CommandLineAnswer gives its text, and PrintAnswer writes that text and returns 0 or 1.
 */
#include "core/command_line.h"

#include <cerrno>
#include <cstring>

#include "core/product.h"
#include "core/ui_texts.h"

namespace vexmor {

CommandLineAction ReadCommandLine(const std::vector<std::string>& command_line) {
  // Index 0 is the program's name; "vexmor -- --help" gives Run.
  for (size_t i = 1; i < command_line.size(); ++i) {
    const std::string& argument = command_line[i];
    if (argument == "--") break;                               // rule 1
    if (argument == "--help") return CommandLineAction::Help;  // rule 2
    if (argument == "--version") return CommandLineAction::Version;
  }
  return CommandLineAction::Run;  // rule 3
}

std::string CommandLineAnswer(CommandLineAction action) {
  switch (action) {
    case CommandLineAction::Help:
      return std::string(texts::CommandLineUsage);
    case CommandLineAction::Version:
      return std::string(ProductName) + " " + std::string(ProductVersion) + "\n";
    case CommandLineAction::Run:
      break;
  }
  return {};
}

int PrintAnswer(std::FILE* out, std::string_view text) {
  // Cleared so that an error left by an earlier call is not reported here.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The flush stands first in the condition so that it runs even after a short write; buffered
  // text may fail only at this point.
  if (std::fflush(out) == 0 && written) return 0;
  const int error = errno;
  std::fprintf(stderr, "vexmor: cannot write the answer: %s\n",
               error ? std::strerror(error) : "write error");
  return 1;
}

}  // namespace vexmor
