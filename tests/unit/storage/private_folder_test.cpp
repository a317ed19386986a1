// The shell's own folders are the user's alone, whatever the umask and
// whatever mode they were found in, while their parents and what they hold
// keep theirs; the files the shell writes in them are the user's alone too.
#include "core/storage/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/storage/replace_file.h"
#include "temporary_directory.h"

namespace vexmor {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Sets the umask for a test's length.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(PrivateFolder, OnlyAFolderOthersMayEnterIsTightened) {
  struct Case {
    mode_t found;
    std::optional<mode_t> made;
  };
  for (const Case c : {Case{0700, std::nullopt}, Case{0755, 0700}, Case{0750, 0700},
                       Case{0701, 0700}, Case{0777, 0700}, Case{0500, std::nullopt}}) {
    SCOPED_TRACE(c.found);
    EXPECT_EQ(PrivateFolderMode(c.found), c.made);
  }
}

TEST(PrivateFolder, AMissingFolderIsMade0700UnderAnyUmask) {
  testing::TemporaryDirectory root("private-folder");
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    Umask umask(mask);
    const fs::path folder =
        root.path() / ("parents-" + std::to_string(mask)) / "com.vexmor.desktop";
    ASSERT_EQ(MakePrivateFolder(folder), std::nullopt);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The parents it made are ordinary folders, as the umask has them.
    EXPECT_EQ(ModeOf(folder.parent_path()), 0777u & ~mask);
  }
}

TEST(PrivateFolder, AnExistingOpenFolderIsTightenedAndNothingElseIsTouched) {
  testing::TemporaryDirectory root("private-folder");
  const fs::path parent = root.path() / "share";
  const fs::path folder = parent / "com.vexmor.desktop";
  fs::create_directories(folder / "WebKitCache");
  std::ofstream(folder / "kept.txt") << "x";
  for (const fs::path& path : {parent, folder, folder / "WebKitCache"}) ::chmod(path.c_str(), 0755);
  ::chmod((folder / "kept.txt").c_str(), 0644);

  ASSERT_EQ(MakePrivateFolder(folder), std::nullopt);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(parent), 0755u);
  EXPECT_EQ(ModeOf(folder / "WebKitCache"), 0755u);
  EXPECT_EQ(ModeOf(folder / "kept.txt"), 0644u);
  // Asked again, it stays so.
  ASSERT_EQ(MakePrivateFolder(folder), std::nullopt);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PrivateFolder, WhatIsNotAFolderOfItsOwnIsLeftAlone) {
  testing::TemporaryDirectory root("private-folder");
  const fs::path elsewhere = root.path() / "elsewhere";
  fs::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0755);
  const fs::path link = root.path() / "linked";
  fs::create_directory_symlink(elsewhere, link);
  const fs::path file = root.path() / "file";
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), 0644);

  EXPECT_NE(MakePrivateFolder(link), std::nullopt);
  EXPECT_EQ(ModeOf(elsewhere), 0755u);
  EXPECT_NE(MakePrivateFolder(file), std::nullopt);
  EXPECT_EQ(ModeOf(file), 0644u);
}

TEST(PrivateFolder, FilesTheShellWritesAreTheUsersAloneUnderAnyUmask) {
  testing::TemporaryDirectory root("private-folder");
  for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    Umask umask(mask);
    const fs::path file = root.path() / "com.vexmor.desktop" / ("cookies-" + std::to_string(mask));
    ASSERT_EQ(ReplaceFile(file, "first"), std::nullopt);
    ASSERT_EQ(ReplaceFile(file, "second"), std::nullopt);
    EXPECT_EQ(ModeOf(file), 0600u);
  }
}

}  // namespace
}  // namespace vexmor
