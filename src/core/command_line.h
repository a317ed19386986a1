// The two questions a command line may ask before anything else runs: the
// usage and the version. They are answered without a display, a session bus
// or a running instance.
//
// ReadCommandLine looks at the arguments after the program's name, in order:
//   rule 1, "--" ends the options: nothing after it is read as one.
//   rule 2, the first "--help" or "--version" is the answer (Help, Version).
//   rule 3, every other argument is passed over; with none of the two, the
//           answer is Run and the whole command line goes to the application
//           (a later start hands it over; the running instance ignores it).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vexmor {

enum class CommandLineAction { Run, Help, Version };

// `command_line` as the process got it: the program's name first.
CommandLineAction ReadCommandLine(const std::vector<std::string>& command_line);

// What Help and Version print: the usage, or the product's name and version.
std::string CommandLineAnswer(CommandLineAction action);

// Writes `text` to `out` and flushes it: 0, or 1 after a message on stderr
// when it could not be written (a closed pipe, a full disk).
int PrintAnswer(std::FILE* out, std::string_view text);

}  // namespace vexmor
