/*
 * Checks that ReserveDownloadFile claims a name by creating an empty file under it, and returns
 * either that file or the error with the path that failed. The tests work in a real folder, new
 * for each test, because races, links and error codes come from the file system. A reservation
 * stays on disk unless Release is called.
 */
#include "core/download_reservation.h"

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

namespace vexmor {
namespace {

namespace fs = std::filesystem;

class DownloadReservation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vexmor-reserve-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // One test takes the write permission away; without it back, the entries in the folder could
    // not be removed.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // Lists the bare names, dangling links included, since the iterator gives the entries themselves
  // and not their targets.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  static void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path) << content;
  }

  fs::path dir_;
};

TEST_F(DownloadReservation, ConcurrentReservationsOfOneNameAllGetTheirOwnFile) {
  constexpr int Threads = 16;
  // Starts with empty optionals, so a slot that no thread filled can be told from a result. The
  // vector has its full size before the threads start and is never resized while they run.
  std::vector<std::optional<std::variant<ReservedFile, ReservationFailure>>> results(Threads);
  std::vector<std::thread> threads;
  for (int i = 0; i < Threads; ++i) {
    // i is captured by value because the loop goes on changing it. Each thread writes to its own
    // slot, so no lock is needed.
    threads.emplace_back([&, i] { results[i] = ReserveDownloadFile("/tmp/web/report.pdf", dir_.string()); });
  }
  // The results may be read only after all threads have been joined.
  for (auto& thread : threads) thread.join();

  std::set<std::string> paths;
  for (const auto& result : results) {
    ASSERT_TRUE(result.has_value());
    const auto* file = std::get_if<ReservedFile>(&*result);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs::file_size(file->path()), 0u);
    paths.insert(file->path());
  }
  std::set<std::string> expected = {"report.pdf"};
  // Sixteen threads must leave report.pdf and the numbers 1 to 15, without a gap. Looking for a
  // free name and creating it later would let two threads pick the same one.
  for (int n = 1; n < Threads; ++n) expected.insert("report (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(paths.size(), static_cast<size_t>(Threads));
  EXPECT_EQ(Names(), expected);
}

TEST_F(DownloadReservation, ExistingFilesAndLinksAreNeverTouched) {
  Write(dir_ / "report.pdf", "mine");
  // A dangling link counts as taken: the reservation must not create its target.
  fs::create_symlink(dir_ / "elsewhere", dir_ / "report (1).pdf");

  const auto result = ReserveDownloadFile("report.pdf", dir_.string());
  const auto* file = std::get_if<ReservedFile>(&result);
  ASSERT_NE(file, nullptr);
  // fs::exists follows links and would call "report (1).pdf" free, because its target is missing.
  // The name still has to be skipped, so the number is 2.
  EXPECT_EQ(file->path(), (dir_ / "report (2).pdf").string());
  EXPECT_EQ(Names(), (std::set<std::string>{"report.pdf", "report (1).pdf", "report (2).pdf"}));
  std::ifstream mine(dir_ / "report.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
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
  // The cases above hold only paths; this file must exist before the loop reaches the second one.
  Write(dir_ / "plain", "");
  for (const auto& c : cases) {
    const auto result = ReserveDownloadFile("report.pdf", c.folder.string());
    const auto* failure = std::get_if<ReservationFailure>(&result);
    ASSERT_NE(failure, nullptr) << c.why;
    EXPECT_EQ(failure->error, c.error) << c.why;
    // The failing path is the first name, without a number: such an error ends the search, since
    // another number would not help.
    EXPECT_EQ(failure->path, (c.folder / "report.pdf").string()) << c.why;
  }
  if (geteuid() != 0) {  // root writes anywhere
    // The folder can still be listed and entered, but nothing can be created in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const auto result = ReserveDownloadFile("report.pdf", dir_.string());
    EXPECT_TRUE(std::holds_alternative<ReservationFailure>(result));
  }
}

TEST_F(DownloadReservation, ReleaseRemovesOnlyTheReservedFile) {
  // std::get throws if the reservation failed, which fails the test at this point.
  auto first = std::get<ReservedFile>(ReserveDownloadFile("a.txt", dir_.string()));
  first.Release();
  EXPECT_EQ(Names(), std::set<std::string>{});

  // The name was freed and taken by someone else: theirs stays.
  auto second = std::get<ReservedFile>(ReserveDownloadFile("b.txt", dir_.string()));
  fs::remove(second.path());
  Write(second.path(), "someone else's");
  // The path is the same as the reserved one, but the file is not. Release has to recognise the
  // file it made, since going by the name alone would delete the other one.
  second.Release();
  EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});

  // A kept reservation stays when the object goes.
  { auto kept = std::get<ReservedFile>(ReserveDownloadFile("c.txt", dir_.string())); }
  EXPECT_EQ(Names(), (std::set<std::string>{"b.txt", "c.txt"}));
}

}  // namespace
}  // namespace vexmor
