// Decompression of a whole Brotli stream (RFC 7932).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vexmor {

// The decompressed bytes of `stream`; nullopt when it is not one complete,
// valid Brotli stream (corrupt, truncated, or followed by extra bytes).
std::optional<std::string> DecompressBrotli(std::span<const std::uint8_t> stream);

}  // namespace vexmor
