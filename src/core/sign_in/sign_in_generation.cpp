/*
 * Defines the shared counter; from 0, the first start gets 1.
 */
#include "core/sign_in/sign_in_generation.h"

namespace vexmor {

std::atomic<uint64_t> SignInGeneration{0};

}  // namespace vexmor
