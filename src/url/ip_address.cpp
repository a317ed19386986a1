#include "ip_address.h"

#include <algorithm>
#include <cstdint>

#include "code_points.h"

namespace vexmor::url {
namespace {

// The parts of an IPv4 address text: "strictly split on '.'", with at most
// five parts kept (more always means failure, which `count` records).
struct Ipv4Parts {
  std::string_view items[5];
  size_t count = 0;
};

Ipv4Parts SplitOnDots(std::string_view input) {
  Ipv4Parts parts;
  size_t start = 0;
  while (true) {
    size_t dot = input.find('.', start);
    std::string_view item =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (parts.count < 5) parts.items[parts.count] = item;
    ++parts.count;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Numbers above this are all the same to the parser: too big for any part.
constexpr uint64_t TooBig = uint64_t{1} << 40;

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<uint64_t> ParseIpv4Number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 2. Let validationError be false. 3. Let R be 10.
  int radix = 10;
  // 4. If input contains at least two code points and the first two code
  //    points are "0X" or "0x": remove them and set R to 16.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // 5. Otherwise, if input contains at least two code points and the first
    //    code point is U+0030 (0): remove it and set R to 8.
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return (0, true).
  if (input.empty()) return 0;
  // 7. If input contains a code point that is not a radix-R digit, then
  //    return failure.
  // 8. Let output be the mathematical integer value that is represented by
  //    input in radix-R notation.
  uint64_t output = 0;
  for (char c : input) {
    int digit;
    if (radix == 16 && IsAsciiHexDigit(c)) {
      digit = HexValue(c);
    } else if (IsAsciiDigit(c) && c - '0' < radix) {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    if (output < TooBig) output = output * radix + digit;
  }
  // 9. Return (output, validationError).
  return output;
}

}  // namespace

bool EndsInANumber(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  // 2. If the last item in parts is the empty string: if parts's size is 1,
  //    return false; remove the last item from parts.
  if (input.empty()) return false;
  if (input.back() == '.') {
    input.remove_suffix(1);
    if (input.empty()) return false;  // parts was « "", "" »: the last is now ""
  }
  // 3. Let last be the last item in parts.
  size_t dot = input.rfind('.');
  std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  if (!last.empty() && std::all_of(last.begin(), last.end(), IsAsciiDigit)) return true;
  // 5. If parsing last as an IPv4 number does not return failure, then
  //    return true. (Only a "0x"/"0X" prefix can get here, so anything else,
  //    most domains' last label among them, is settled without parsing.)
  // 6. Return false.
  if (last.size() < 2 || last[0] != '0' || (last[1] != 'x' && last[1] != 'X')) return false;
  return ParseIpv4Number(last).has_value();
}

std::optional<Ipv4Address> ParseIpv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  Ipv4Parts parts = SplitOnDots(input);
  // 2. If the last item in parts is the empty string: validation error; if
  //    parts's size is greater than 1, remove the last item from parts.
  if (parts.count <= 5 && parts.items[parts.count - 1].empty() && parts.count > 1) --parts.count;
  // 3. If parts's size is greater than 4, validation error, return failure.
  if (parts.count > 4) return std::nullopt;
  // 4. Let numbers be an empty list.
  uint64_t numbers[4];
  // 5. For each part of parts: parse it as an IPv4 number; on failure,
  //    return failure; append the number to numbers.
  for (size_t i = 0; i < parts.count; ++i) {
    std::optional<uint64_t> n = ParseIpv4Number(parts.items[i]);
    if (!n) return std::nullopt;
    numbers[i] = *n;
  }
  // 6. (Validation error for any number above 255.)
  // 7. If any but the last item in numbers is greater than 255, return failure.
  for (size_t i = 0; i + 1 < parts.count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // 8. If the last item in numbers is greater than or equal to
  //    256^(5 − numbers's size), then return failure.
  uint64_t last = numbers[parts.count - 1];
  if (last >= (uint64_t{1} << (8 * (5 - parts.count)))) return std::nullopt;
  // 9. Let ipv4 be the last item in numbers. 10. Remove it from numbers.
  uint64_t ipv4 = last;
  // 11-12. For each n of numbers, add n × 256^(3 − counter) to ipv4.
  for (size_t counter = 0; counter + 1 < parts.count; ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  // 13. Return ipv4.
  return Ipv4Address{static_cast<uint32_t>(ipv4)};
}

std::optional<Ipv6Address> ParseIpv6(std::string_view input) {
  // 1. Let address be a new IPv6 address whose pieces are all 0.
  Ipv6Address address;
  // 2. Let pieceIndex be 0. 3. Let compress be null. 4. Let pointer be 0.
  int piece_index = 0;
  int compress = -1;
  size_t pointer = 0;
  auto c = [&](size_t at) -> int {
    return at < input.size() ? static_cast<unsigned char>(input[at]) : -1;
  };
  // 5. If c is U+003A (:): if remaining does not start with ":", return
  //    failure; increase pointer by 2, increase pieceIndex by 1 and set
  //    compress to pieceIndex.
  if (c(pointer) == ':') {
    if (c(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6. While c is not the EOF code point:
  while (c(pointer) != -1) {
    // 1. If pieceIndex is 8, return failure.
    if (piece_index == 8) return std::nullopt;
    // 2. If c is U+003A (:): if compress is non-null, return failure;
    //    otherwise increase pointer and pieceIndex by 1, set compress to
    //    pieceIndex and continue.
    if (c(pointer) == ':') {
      if (compress != -1) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 3. Let value and length be 0.
    unsigned value = 0;
    int length = 0;
    // 4. While length is less than 4 and c is an ASCII hex digit, take it.
    while (length < 4 && c(pointer) != -1 && IsAsciiHexDigit(static_cast<char>(c(pointer)))) {
      value = value * 0x10 + HexValue(static_cast<char>(c(pointer)));
      ++pointer;
      ++length;
    }
    // 5. If c is U+002E (.):
    if (c(pointer) == '.') {
      // 1. If length is 0, return failure.
      if (length == 0) return std::nullopt;
      // 2. Decrease pointer by length.
      pointer -= length;
      // 3. If pieceIndex is greater than 6, return failure.
      if (piece_index > 6) return std::nullopt;
      // 4. Let numbersSeen be 0.
      int numbers_seen = 0;
      // 5. While c is not the EOF code point:
      while (c(pointer) != -1) {
        // 1. Let ipv4Piece be null.
        int ipv4_piece = -1;
        // 2. If numbersSeen is greater than 0: if c is a U+002E (.) and
        //    numbersSeen is less than 4, increase pointer by 1; otherwise
        //    return failure.
        if (numbers_seen > 0) {
          if (c(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        // 3. If c is not an ASCII digit, return failure.
        if (c(pointer) == -1 || !IsAsciiDigit(static_cast<char>(c(pointer)))) return std::nullopt;
        // 4. While c is an ASCII digit:
        while (c(pointer) != -1 && IsAsciiDigit(static_cast<char>(c(pointer)))) {
          // 1. Let number be c interpreted as decimal number.
          int number = c(pointer) - '0';
          // 2. If ipv4Piece is null, set it to number; otherwise, if
          //    ipv4Piece is 0, return failure; otherwise multiply it by ten
          //    and add number.
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          // 3. If ipv4Piece is greater than 255, return failure.
          if (ipv4_piece > 255) return std::nullopt;
          // 4. Increase pointer by 1.
          ++pointer;
        }
        // 5. Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
        address.pieces[piece_index] =
            static_cast<uint16_t>(address.pieces[piece_index] * 0x100 + ipv4_piece);
        // 6. Increase numbersSeen by 1.
        ++numbers_seen;
        // 7. If numbersSeen is 2 or 4, increase pieceIndex by 1.
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6. If numbersSeen is not 4, return failure.
      if (numbers_seen != 4) return std::nullopt;
      // 7. Break.
      break;
    }
    // 6. Otherwise, if c is U+003A (:): increase pointer by 1; if c is the
    //    EOF code point, return failure.
    if (c(pointer) == ':') {
      ++pointer;
      if (c(pointer) == -1) return std::nullopt;
    } else if (c(pointer) != -1) {
      // 7. Otherwise, if c is not the EOF code point, return failure.
      return std::nullopt;
    }
    // 8. Set address[pieceIndex] to value. 9. Increase pieceIndex by 1.
    address.pieces[piece_index] = static_cast<uint16_t>(value);
    ++piece_index;
  }
  // 7. If compress is non-null: move the pieces after compress to the end.
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address.pieces[piece_index], address.pieces[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Otherwise, if compress is null and pieceIndex is not 8, return failure.
    return std::nullopt;
  }
  // 9. Return address.
  return address;
}

void SerializeIpv4Append(std::string& out, Ipv4Address address) {
  // 1-3. Output the four bytes, most significant first, in decimal, joined by ".".
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address.value >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
}

void SerializeIpv6Append(std::string& out, const Ipv6Address& address) {
  // 2. Let compress be the index of the first piece of the longest run of
  //    at least two 0 pieces (the first such run when several are longest).
  int compress = -1;
  int best_length = 1;
  for (int i = 0; i < 8;) {
    if (address.pieces[i] != 0) {
      ++i;
      continue;
    }
    int start = i;
    while (i < 8 && address.pieces[i] == 0) ++i;
    if (i - start > best_length) {
      best_length = i - start;
      compress = start;
    }
  }
  static constexpr char Hex[] = "0123456789abcdef";
  // 3. Let ignore0 be false. 4. For each pieceIndex in the range 0 to 7:
  for (int i = 0; i < 8; ++i) {
    // 2-3. Skip the compressed run, written once as "::" (or ":" after a piece).
    if (compress == i) {
      out.append(i == 0 ? "::" : ":");
      i += best_length - 1;
      continue;
    }
    // 4. Append address[pieceIndex], as the shortest lower-case hexadecimal number.
    uint16_t piece = address.pieces[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(Hex[digit]);
        started = true;
      }
    }
    // 5. If pieceIndex is not 7, then append U+003A (:) to output.
    if (i != 7) out.push_back(':');
  }
}

}  // namespace vexmor::url
