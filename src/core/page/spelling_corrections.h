// Which of a misspelled word's corrections its context menu offers.
#pragma once

#include <string>
#include <vector>

namespace vexmor {

// For each of the engine's corrections, in order, whether it is offered:
// every one but a single letter in another script than the longer ones.
// The engine asks each language's dictionary, and the English one makes up
// single Latin letters for a Russian word it cannot read ("W", "Y", "A").
// A single letter in the script of the longer ones ("I" for "i") is kept,
// and so are all when none is longer.
std::vector<bool> OfferedCorrections(const std::vector<std::string>& corrections);

}  // namespace vexmor
