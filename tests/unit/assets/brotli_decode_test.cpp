/*
 * Compresses texts with the Brotli encoder and checks that DecompressBrotli gives back the same
 * bytes. A stream that is not exactly one whole stream gives nullopt, not the part decoded so far.
 */
#include "core/assets/brotli_decode.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexmor {
namespace {

std::vector<std::uint8_t> Compress(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// Text that compresses well but decodes to more than the decoder's ring buffer
// holds, so the output comes out in several pieces.
std::string LargeText() {
  std::string text;
  // Grows to at least 3 MiB. The numbers run 0, 7919, 5831 and repeat only after 10007 lines, so
  // the text is not one line over and over.
  for (uint64_t i = 0; text.size() < (3u << 20); ++i) {
    text += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
  }
  return text;
}

TEST(DecompressBrotli, GivesBackWhatWasCompressed) {
  // The explicit length 4 keeps the leading NUL in the string; without it the text would be empty.
  for (const std::string& text :
       {std::string(), std::string("x"), std::string("\0\xff\r\n", 4), LargeText()}) {
    std::optional<std::string> out = DecompressBrotli(Compress(text));
    ASSERT_TRUE(out.has_value()) << text.size() << " bytes";
    EXPECT_EQ(*out, text) << text.size() << " bytes";
  }
}

TEST(DecompressBrotli, RefusesStreamsThatAreNotOneWholeStream) {
  const std::vector<std::uint8_t> good = Compress(LargeText());
  struct Case {
    std::vector<std::uint8_t> stream;
    const char* why;
  };
  std::vector<std::uint8_t> truncated(good.begin(),
                                      good.begin() + static_cast<long>(good.size() / 2));
  // Here the whole text decodes before the extra byte is reached, so success of the decoder alone
  // is not enough: leftover input has to be refused too.
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0x00);
  const Case cases[] = {
      {{}, "no bytes at all"},
      {truncated, "cut off half-way"},
      {trailing, "a byte after the stream's end"},
      {{0xff, 0xff, 0xff, 0xff}, "not Brotli data"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DecompressBrotli(c.stream).has_value()) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
