/*
 * Checks how a proposed path becomes the path to save to: its last real component is put into the
 * Downloads folder and numbered until the name is free. Whether a name is taken is asked through a
 * callback, so these tests need no files and the listed paths need not exist.
 */
#include "core/download_destination.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vexmor {
namespace {

struct DestinationCase {
  const char* why;
  const char* proposed;
  // With nullopt there is no folder to save in, and the proposal comes back unchanged with its own
  // folder.
  std::optional<const char*> downloads;
  std::set<std::string> existing;
  const char* expected;
};

TEST(DownloadDestination, SavesInDownloadsWithoutOverwriting) {
  // The number goes before the last dot, so a.tar.gz becomes a.tar (1).gz. A dot at the very start
  // belongs to the name, so .profile gets its number at the end. Numbers start at 1 and go up to
  // the first free one.
  const DestinationCase cases[] = {
      {"a name goes to Downloads", "/tmp/web/report.pdf", "/home/u/Downloads", {},
       "/home/u/Downloads/report.pdf"},
      {"a bare name", "report.pdf", "/home/u/Downloads", {}, "/home/u/Downloads/report.pdf"},
      {"Downloads with a trailing slash", "report.pdf", "/home/u/Downloads/", {},
       "/home/u/Downloads/report.pdf"},
      {"no Downloads folder: the proposal stands", "/tmp/web/report.pdf", std::nullopt, {},
       "/tmp/web/report.pdf"},
      {"a root has no name", "/", "/d", {}, "/d/download"},
      {"an empty proposal has no name", "", "/d", {}, "/d/download"},
      {"a final parent component has no name", "/tmp/web/..", "/d", {}, "/d/download"},
      {"just the parent", "..", "/d", {}, "/d/download"},
      {"trailing slash and dot components are skipped", "/tmp/web/report.pdf/./", "/d", {},
       "/d/report.pdf"},
      {"a parent earlier in the path does not leak out", "../../etc/passwd", "/d", {},
       "/d/passwd"},
      {"an existing file is never overwritten", "report.pdf", "/d", {"/d/report.pdf"},
       "/d/report (1).pdf"},
      {"the next free number", "report.pdf", "/d",
       {"/d/report.pdf", "/d/report (1).pdf", "/d/report (2).pdf"}, "/d/report (3).pdf"},
      {"no extension gets the number at the end", "README", "/d", {"/d/README"}, "/d/README (1)"},
      {"only the last extension counts", "a.tar.gz", "/d", {"/d/a.tar.gz"}, "/d/a.tar (1).gz"},
      {"a leading dot is not an extension", ".profile", "/d", {"/d/.profile"}, "/d/.profile (1)"},
      {"the fallback name is numbered too", "/", "/d", {"/d/download"}, "/d/download (1)"},
  };
  for (const DestinationCase& c : cases) {
    // The callback is asked about full paths, so the entries in existing carry the folder too.
    const auto exists = [&](const std::string& path) { return c.existing.count(path) > 0; };
    const std::optional<std::string_view> downloads =
        c.downloads ? std::optional<std::string_view>(*c.downloads) : std::nullopt;
    EXPECT_EQ(DownloadDestination(c.proposed, downloads, exists), c.expected)
        << c.why << ": proposed " << c.proposed;
  }
}

}  // namespace
}  // namespace vexmor
