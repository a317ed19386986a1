// Prints the switches the shell sets for itself on this machine
// (platform/hardware_acceleration.h), one NAME=VALUE a line, none where there
// is a GPU: the start-up benchmark gives the engine floor the same ones.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/hardware_acceleration.h"

int main() {
  vexmor::platform::ChooseCompositingPath();
  for (const std::string& name : vexmor::platform::CompositingVariablesSet()) {
    std::printf("%s=%s\n", name.c_str(), std::getenv(name.c_str()));
  }
}
