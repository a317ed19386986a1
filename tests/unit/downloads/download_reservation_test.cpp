/*
 * Checks on a real temporary folder that a download gets a file name of its own and harms no other
 * file. The tests walk parts of one sequence: ReserveDownloadFile puts an empty file under a free
 * name, the engine's writing is imitated in a private folder, and then Land moves the result to
 * its name, Release gives the name up, or the object simply goes. The fixture's helpers list
 * visible names and private folders apart, so that each can be checked alone.
 */
#include "core/downloads/download_reservation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "file_text.h"
#include "temporary_directory.h"

namespace vexmor {
namespace {

namespace fs = std::filesystem;

class DownloadReservation : public ::testing::Test {
 protected:
  // The folder's entries apart from the downloads' private folders.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (!IsPrivate(entry.path())) names.insert(entry.path().filename());
    }
    return names;
  }

  std::vector<fs::path> PrivateDirs() const {
    std::vector<fs::path> dirs;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (IsPrivate(entry.path())) dirs.push_back(entry.path());
    }
    return dirs;
  }

  static bool IsPrivate(const fs::path& path) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    return path.filename().string().rfind(".vexmor-download-", 0) == 0;
  }

  // What the engine does: writes "<destination>.wkdownload", then renames it
  // to the destination.
  static void EngineWrites(const ReservedFile& file, const std::string& content) {
    const std::string partial = file.engine_path() + ".wkdownload";
    Write(partial, content);
    fs::rename(partial, file.engine_path());
  }

  static void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path) << content;
  }

  testing::TemporaryDirectory folder_{"vexmor-reserve"};
  // Initialised from folder_, so it has to be declared after it: members are built in declaration
  // order.
  fs::path dir_ = folder_.path();
};

TEST_F(DownloadReservation, ConcurrentReservationsOfOneNameAllGetTheirOwnFile) {
  constexpr int Threads = 16;
  // The slots exist before a thread starts and each thread writes only its own, so no lock is
  // needed. An empty optional tells a thread that stored nothing from one that stored a failure.
  std::vector<std::optional<std::variant<ReservedFile, ReservationFailure>>> results(Threads);
  std::vector<std::thread> threads;
  for (int i = 0; i < Threads; ++i) {
    threads.emplace_back(
        [&, i] { results[i] = ReserveDownloadFile("/tmp/web/report.pdf", dir_.string()); });
  }
  for (auto& thread : threads) thread.join();

  std::set<std::string> paths;
  for (const auto& result : results) {
    ASSERT_TRUE(result.has_value());
    const auto* file = std::get_if<ReservedFile>(&*result);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs::file_size(file->path()), 0u);
    paths.insert(file->path());
  }
  // Sixteen threads must take report.pdf and report (1).pdf to report (15).pdf with no gap,
  // whichever thread gets which. paths drops duplicates, so a name handed out twice would leave
  // fewer than sixteen.
  std::set<std::string> expected = {"report.pdf"};
  for (int n = 1; n < Threads; ++n) expected.insert("report (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(paths.size(), static_cast<size_t>(Threads));
  EXPECT_EQ(Names(), expected);
}

TEST_F(DownloadReservation, ExistingFilesAndLinksAreNeverTouched) {
  Write(dir_ / "report.pdf", "mine");
  // A dangling link counts as taken: the reservation must not create its target.
  fs::create_symlink(dir_ / "elsewhere", dir_ / "report (1).pdf");

  // report.pdf is a file and report (1).pdf a link, so the first free name is report (2).pdf. A
  // check that follows links would take the second for free, since its target does not exist.
  const auto result = ReserveDownloadFile("report.pdf", dir_.string());
  const auto* file = std::get_if<ReservedFile>(&result);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path(), (dir_ / "report (2).pdf").string());
  EXPECT_EQ(Names(), (std::set<std::string>{"report.pdf", "report (1).pdf", "report (2).pdf"}));
  EXPECT_EQ(testing::FileText(dir_ / "report.pdf"), "mine");
}

TEST_F(DownloadReservation, AFolderThatCannotTakeTheFileIsAFailure) {
  const struct {
    const char* why;
    fs::path folder;
    int error;
  } cases[] = {
      {"a missing folder", dir_ / "missing", ENOENT},
      {"a file in place of the folder", dir_ / "plain", ENOTDIR},
  };
  // The table holds only paths, so this can come after it, but without the file before the loop
  // its case would give ENOENT.
  Write(dir_ / "plain", "");
  for (const auto& c : cases) {
    const auto result = ReserveDownloadFile("report.pdf", c.folder.string());
    const auto* failure = std::get_if<ReservationFailure>(&result);
    ASSERT_NE(failure, nullptr) << c.why;
    EXPECT_EQ(failure->error, c.error) << c.why;
    // The path carries no number: a folder error ends the attempt at the first name instead of
    // moving on to report (1).pdf.
    EXPECT_EQ(failure->path, (c.folder / "report.pdf").string()) << c.why;
  }
  if (geteuid() != 0) {  // root writes anywhere
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const auto result = ReserveDownloadFile("report.pdf", dir_.string());
    EXPECT_TRUE(std::holds_alternative<ReservationFailure>(result));
  }
}

TEST_F(DownloadReservation, ReleaseRemovesOnlyTheReservedFile) {
  auto first = std::get<ReservedFile>(ReserveDownloadFile("a.txt", dir_.string()));
  first.Release();
  EXPECT_EQ(Names(), std::set<std::string>{});

  // The name was freed and taken by someone else: theirs stays.
  auto second = std::get<ReservedFile>(ReserveDownloadFile("b.txt", dir_.string()));
  // A new file will stand under the same path, so Release must know its own file by more than the
  // name; going by path alone it would delete b.txt.
  fs::remove(second.path());
  Write(second.path(), "someone else's");
  second.Release();
  EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});

  // A kept reservation stays when the object goes.
  { auto kept = std::get<ReservedFile>(ReserveDownloadFile("c.txt", dir_.string())); }
  EXPECT_EQ(Names(), (std::set<std::string>{"b.txt", "c.txt"}));
}

TEST_F(DownloadReservation, TheEngineWritesInAPrivateFolderAndNothingPlantedIsTouched) {
  const fs::path victim = dir_ / "victim";
  fs::create_directory(victim);
  Write(victim / "file", "victim's");
  const fs::path downloads = dir_ / "Downloads";
  fs::create_directory(downloads);
  // What a user or an earlier server left: the engine's own names, one of
  // them a link out of the folder.
  fs::create_symlink(victim / "file", downloads / "planted.txt.wkdownload");
  Write(downloads / "notes.txt.wkdownload", "user's notes");
  Write(downloads / "notes.txt.wkdownload~", "user's backup");

  // Written straight into Downloads, the first download would go through the planted link into
  // victim/file, and the second would overwrite the user's notes. The third asks for the link's
  // own name, so it moves on to planted.txt (1).wkdownload, with the number before the last
  // extension.
  for (const char* name : {"planted.txt", "notes.txt", "planted.txt.wkdownload"}) {
    SCOPED_TRACE(name);
    auto file = std::get<ReservedFile>(ReserveDownloadFile(name, downloads.string()));
    const fs::path private_dir = fs::path(file.engine_path()).parent_path();
    EXPECT_EQ(private_dir.parent_path(), downloads);
    EXPECT_EQ(fs::status(private_dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EngineWrites(file, std::string("download of ") + name);
    const auto landed = file.Land();
    ASSERT_TRUE(std::holds_alternative<std::string>(landed));
    const fs::path path = std::get<std::string>(landed);
    // symlink_status looks at the entry itself, so a link to a regular file would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    EXPECT_EQ(testing::FileText(path), std::string("download of ") + name);
    EXPECT_FALSE(fs::exists(private_dir));
  }
  // The name of the planted link is taken: that download got the next one.
  EXPECT_TRUE(fs::exists(downloads / "planted.txt (1).wkdownload"));
  EXPECT_EQ(testing::FileText(victim / "file"), "victim's");
  EXPECT_TRUE(fs::is_symlink(downloads / "planted.txt.wkdownload"));
  EXPECT_EQ(testing::FileText(downloads / "notes.txt.wkdownload"), "user's notes");
  EXPECT_EQ(testing::FileText(downloads / "notes.txt.wkdownload~"), "user's backup");
}

TEST_F(DownloadReservation, LandingNeverReplacesAFileThatTookTheName) {
  auto file = std::get<ReservedFile>(ReserveDownloadFile("a.txt", dir_.string()));
  EngineWrites(file, "download");
  // Another program put its own file, then a link, in place of the reservation.
  fs::remove(file.path());
  Write(file.path(), "someone else's");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "a (1).txt");
  // a.txt is now a stranger's file and a (1).txt a link, so Land has to look for a name again and
  // ends at a (2).txt, though a.txt was reserved.
  const auto landed = file.Land();
  ASSERT_TRUE(std::holds_alternative<std::string>(landed));
  EXPECT_EQ(std::get<std::string>(landed), (dir_ / "a (2).txt").string());
  EXPECT_EQ(testing::FileText(dir_ / "a.txt"), "someone else's");
  EXPECT_EQ(testing::FileText(dir_ / "a (2).txt"), "download");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
  EXPECT_TRUE(PrivateDirs().empty());
}

TEST_F(DownloadReservation, AnEndedDownloadLeavesNoPrivateFolder) {
  auto released = std::get<ReservedFile>(ReserveDownloadFile("a.txt", dir_.string()));
  // Files left in the private folder would make a plain directory removal fail, so Release has to
  // delete the contents as well.
  Write(released.engine_path() + ".wkdownload", "partial");
  Write(released.engine_path() + ".wkdownload~", "backup");
  released.Release();
  { auto dropped = std::get<ReservedFile>(ReserveDownloadFile("b.txt", dir_.string())); }
  EXPECT_TRUE(PrivateDirs().empty());
  EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});
}

}  // namespace
}  // namespace vexmor
