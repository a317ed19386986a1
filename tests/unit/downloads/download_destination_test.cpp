/*
 * Checks where a download is saved and how long its name may be. DownloadDestination takes the
 * last component of the proposal, puts it into the Downloads folder and tries numbers until the
 * callback says that the path is free. FitDownloadName shortens a name so that it stays within
 * MaxDownloadNameBytes with its number and, where possible, its extension. The limit counts bytes,
 * so cuts must not fall inside a UTF-8 character.
 */
#include "core/downloads/download_destination.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace vexmor {
namespace {

struct DestinationCase {
  const char* why;
  const char* proposed;
  std::optional<const char*> downloads;
  std::set<std::string> existing;
  const char* expected;
};

TEST(DownloadDestination, SavesInDownloadsWithoutOverwriting) {
  // The names here are short, so these cases show the choice of folder, name and number without
  // any cutting.
  const DestinationCase cases[] = {
      {"a name goes to Downloads",
       "/tmp/web/report.pdf",
       "/home/u/Downloads",
       {},
       "/home/u/Downloads/report.pdf"},
      {"a bare name", "report.pdf", "/home/u/Downloads", {}, "/home/u/Downloads/report.pdf"},
      {"Downloads with a trailing slash",
       "report.pdf",
       "/home/u/Downloads/",
       {},
       "/home/u/Downloads/report.pdf"},
      {"no Downloads folder: the proposal stands",
       "/tmp/web/report.pdf",
       std::nullopt,
       {},
       "/tmp/web/report.pdf"},
      {"a root has no name", "/", "/d", {}, "/d/download"},
      {"an empty proposal has no name", "", "/d", {}, "/d/download"},
      {"a final parent component has no name", "/tmp/web/..", "/d", {}, "/d/download"},
      {"just the parent", "..", "/d", {}, "/d/download"},
      {"trailing slash and dot components are skipped",
       "/tmp/web/report.pdf/./",
       "/d",
       {},
       "/d/report.pdf"},
      {"a parent earlier in the path does not leak out", "../../etc/passwd", "/d", {}, "/d/passwd"},
      {"an existing file is never overwritten",
       "report.pdf",
       "/d",
       {"/d/report.pdf"},
       "/d/report (1).pdf"},
      {"the next free number",
       "report.pdf",
       "/d",
       {"/d/report.pdf", "/d/report (1).pdf", "/d/report (2).pdf"},
       "/d/report (3).pdf"},
      {"no extension gets the number at the end", "README", "/d", {"/d/README"}, "/d/README (1)"},
      {"only the last extension counts", "a.tar.gz", "/d", {"/d/a.tar.gz"}, "/d/a.tar (1).gz"},
      {"a leading dot is not an extension", ".profile", "/d", {"/d/.profile"}, "/d/.profile (1)"},
      {"the fallback name is numbered too", "/", "/d", {"/d/download"}, "/d/download (1)"},
  };
  for (const DestinationCase& c : cases) {
    // Answers from the case's own set of full paths, so no file has to exist.
    const auto taken = [&](const std::string& path) { return c.existing.count(path) > 0; };
    const std::optional<std::string_view> downloads =
        c.downloads ? std::optional<std::string_view>(*c.downloads) : std::nullopt;
    EXPECT_EQ(DownloadDestination(c.proposed, downloads, taken), c.expected)
        << c.why << ": proposed " << c.proposed;
  }
}

// A name as long as the engine's files leave room for.
bool Fits(const std::string& name) { return name.size() <= MaxDownloadNameBytes; }

// Checks the structure only: each lead byte must be followed by as many continuation bytes as it
// announces. That is enough to find a split character: я is D1 8F, and a name that ends after D1
// announces a byte that is not there.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The largest bound is tested first after ASCII, since a byte from 0xF0 up also passes the
    // lower ones. A continuation byte in the lead position, 0x80 to 0xBF, gets length 0 and is
    // refused, which also keeps the loop from standing still.
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// times counts pieces, not bytes: 136 times я is 272 bytes.
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The engine's suffix has 12 bytes, which leaves 243 for the name. The number and a kept extension
// come out of these 243, and only the part before them is cut.
TEST(DownloadDestination, LongNamesAreCutToFitWithTheNumberAndTheEngineSuffix) {
  // NAME_MAX less the engine's ".wkdownload~": the engine's files fit too.
  EXPECT_EQ(MaxDownloadNameBytes + std::string_view(".wkdownload~").size(), 255u);
  struct Case {
    const char* why;
    std::string name;
    const char* number;
    std::string expected_end;  // what the fitted name ends with
  };
  const std::string cyrillic = Repeat("я", 136) + ".pdf";  // 276 bytes
  // For the Cyrillic name, .pdf leaves 239 bytes, room for 119 letters, and the result has 242
  // bytes. With " (1)" 235 bytes are left, so 117 letters fit and the total is 242 again. The
  // 300-byte extension could not be kept whole, so that name is treated as having none and its
  // number goes at the end.
  const Case cases[] = {
      {"a short name stays", "report.pdf", "", "report.pdf"},
      {"140 Cyrillic letters: cut between letters, the extension kept", cyrillic, "", "я.pdf"},
      {"the same with its number", cyrillic, " (1)", "я (1).pdf"},
      {"255 ASCII bytes", Repeat("a", 251) + ".txt", "", "a.txt"},
      {"255 bytes numbered", Repeat("a", 251) + ".txt", " (12)", "a (12).txt"},
      {"a four-byte character is never split", Repeat("😀", 70) + ".zip", " (3)", "😀 (3).zip"},
      {"no extension: cut at the end", Repeat("ж", 200), " (1)", "ж (1)"},
      {"an extension too long to keep: the whole name is cut", "a." + Repeat("b", 300), " (1)",
       "b (1)"},
      {"a name in the engine's own suffix is a name like any other", "report.pdf.wkdownload",
       " (1)", "report.pdf (1).wkdownload"},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitDownloadName(c.name, c.number);
    EXPECT_TRUE(Fits(fitted)) << c.why << ": " << fitted.size() << " bytes";
    EXPECT_TRUE(IsUtf8(fitted)) << c.why;
    // The length is compared first, because the subtraction is unsigned and would wrap around for
    // a name shorter than the expected end.
    EXPECT_TRUE(fitted.size() >= c.expected_end.size() &&
                fitted.compare(fitted.size() - c.expected_end.size(), std::string::npos,
                               c.expected_end) == 0)
        << c.why << ": " << fitted;
    // As long as it may be: one more character would not fit.
    if (c.name.size() + std::strlen(c.number) > MaxDownloadNameBytes) {
      // A UTF-8 character has at most 4 bytes, so cutting between characters wastes at most 3. The
      // emoji case just meets this: 58 characters are 232 bytes, " (3).zip" makes 240, and 240 + 4
      // is over 243.
      EXPECT_GT(fitted.size() + 4, MaxDownloadNameBytes) << c.why;
    }
  }
}

// Each round adds the path it was given to the taken ones, so the next round must find another.
TEST(DownloadDestination, ALongNameDownloadedAgainGetsItsNumberWithinTheLimit) {
  const std::string name = Repeat("a", 251) + ".txt";
  std::set<std::string> existing;
  for (int i = 0; i < 3; ++i) {
    const std::string path = DownloadDestination(
        name, "/d", [&](const std::string& p) { return existing.count(p) > 0; });
    // Drops "/d/", since the limit is for the file name and not for the path.
    EXPECT_TRUE(Fits(path.substr(3))) << path;
    // insert reports false for a path that is already in the set, which would mean that a taken
    // name was handed out.
    EXPECT_TRUE(existing.insert(path).second) << "taken twice: " << path;
  }
  // The first name keeps 239 letters before .txt. A number of four bytes brings that down to 235,
  // and 235 + 4 + 4 is 243. Cutting after the number was added at the end of the stem would have
  // removed the number, and the names would never differ.
  EXPECT_EQ(existing.count("/d/" + Repeat("a", 235) + " (2).txt"), 1u);
}

}  // namespace
}  // namespace vexmor
