// The preferences and window state files on disk when they are not what the
// shell wrote: a file that cannot be read is never written over; one that
// cannot be used is moved aside, named for why, before it is replaced.
#include "core/storage/stored_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/preferences/preferences_file.h"
#include "core/settings.h"
#include "core/window_state/window_state_file.h"
#include "file_text.h"
#include "temporary_directory.h"

namespace vexmor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 2026-12-19 00:43:00 UTC, the instant that names the files set aside.
const std::chrono::system_clock::time_point Now{1797640980s};
constexpr char Stamp[] = "20261219T004300Z";

std::string Contents(const fs::path& file) { return testing::FileText(file); }

void Put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> EntriesOf(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `read` as a user without the right to override file permissions, as
// the shell runs: root reads a mode 000 file anyway. The file system user is
// per thread, and changing it from 0 drops the thread's file capabilities.
void ReadUnprivileged(const std::function<void()>& read) {
  std::thread([&] {
    if (::geteuid() == 0) ::syscall(SYS_setfsuid, 65534);
    read();
  }).join();
}

// One of the two stored files, read and written as the shell does.
struct Kind {
  const char* name;
  const char* file_name;
  std::string valid;  // a document the shell would write
  // Reads through `file`; whether defaults (or an empty map) came out.
  std::function<bool(StoredFile& file)> read_gives_defaults;
  std::function<std::optional<Problem>(StoredFile& file)> write;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"preferences", "settings.json", R"({"zoom": 1.5, "permissions": {}})",
       [](StoredFile& file) { return ReadPreferencesFile(file).preferences.zoom == DefaultZoom; },
       [](StoredFile& file) { return file.Write(FormatPreferences(Preferences{}), Now); }},
      {"window state", ".window-state.json", FormatWindowState({{"main", SavedGeometry{}}}),
       [](StoredFile& file) {
         const auto read = ReadWindowStateFile(file);
         return !std::holds_alternative<GeometryMap>(read) || std::get<GeometryMap>(read).empty();
       },
       [](StoredFile& file) -> std::optional<Problem> {
         if (auto problem = WriteWindowStateFile(file, {})) return Problem{problem->what};
         return std::nullopt;
       }},
  };
  return kinds;
}

class StoredFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  }

  testing::TemporaryDirectory folder_{"stored-file-test"};
  fs::path root_ = folder_.path();
};

TEST_F(StoredFileOnDisk, AFileThatCannotBeReadIsNeverWrittenOver) {
  struct Case {
    const char* why;
    std::function<void(const fs::path& file, const std::string& valid)> arrange;
  };
  const Case cases[] = {
      {"a valid file with mode 000",
       [](const fs::path& file, const std::string& valid) {
         Put(file, valid);
         fs::permissions(file, fs::perms::none);
       }},
      {"a folder in the file's place",
       [](const fs::path& file, const std::string&) { fs::create_directories(file / "inside"); }},
      {"a pipe in the file's place",
       [](const fs::path& file, const std::string&) {
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       }},
  };
  for (const Kind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.why);
      fs::remove_all(root_ / kind.file_name);
      fs::remove_all(root_ / Kinds()[0].file_name);
      const fs::path path = root_ / kind.file_name;
      c.arrange(path, kind.valid);
      struct stat before {};
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);
      StoredFile file(path);

      bool defaults = false;
      ReadUnprivileged([&] { defaults = kind.read_gives_defaults(file); });
      EXPECT_TRUE(defaults);
      const std::optional<Problem> problem = kind.write(file);

      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->what.find("could not be read"), std::string::npos) << problem->what;
      struct stat after {};
      ASSERT_EQ(::lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      if (S_ISREG(after.st_mode)) {
        EXPECT_EQ(Contents(path), kind.valid);
      }
      EXPECT_EQ(EntriesOf(root_), std::vector<std::string>{kind.file_name});
    }
  }
}

// A file where its folder should be: there is no stored file to keep, so
// defaults are read and the write fails for the folder, not as unreadable.
TEST_F(StoredFileOnDisk, AFileInPlaceOfTheFolderIsNoStoredFile) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const fs::path folder = root_ / "config";
    fs::remove_all(folder);
    Put(folder, "not a folder");
    StoredFile file(folder / kind.file_name);

    EXPECT_TRUE(kind.read_gives_defaults(file));
    const std::optional<Problem> problem = kind.write(file);

    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->what.find("could not be read"), std::string::npos) << problem->what;
    EXPECT_EQ(Contents(folder), "not a folder");
  }
}

TEST_F(StoredFileOnDisk, AnUnusableFileIsMovedAsideNamedForWhyThenReplaced) {
  struct Case {
    const char* why;
    std::string preferences_text;
    std::string state_text;
    std::string reason;  // in the name of the file set aside
  };
  const std::string valid_state = FormatWindowState({{"main", SavedGeometry{}}});
  const Case cases[] = {
      {"not JSON", "{\"zoom\": 1.5,", "{\"main\": {", "not-json"},
      {"nested too deep as a whole", std::string(100, '[') + std::string(100, ']'),
       std::string(100, '[') + std::string(100, ']'), "too-deep"},
      {"not an object", "[1, 2]", "[1, 2]", "not-an-object"},
      {"larger than the limit, though valid otherwise",
       std::string(MaxStoredFileBytes, ' ') + R"({"zoom": 1.5})",
       std::string(MaxStoredFileBytes, ' ') + valid_state, "too-large"},
  };
  for (const Kind& kind : Kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.why);
      for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path());
      const fs::path path = root_ / kind.file_name;
      const std::string& original =
          kind.name == std::string("preferences") ? c.preferences_text : c.state_text;
      // The state file's own rules reject every such document alike.
      const std::string reason = kind.name == std::string("preferences") ||
                                         c.reason == "not-json" || c.reason == "too-large"
                                     ? c.reason
                                     : std::string(StateFileRejected);
      Put(path, original);
      StoredFile file(path);

      EXPECT_TRUE(kind.read_gives_defaults(file));
      EXPECT_EQ(Contents(path), original) << "changed by reading";
      ASSERT_EQ(kind.write(file), std::nullopt);

      // <name>.unusable-<reason>-<UTC time, as 20261219T004300Z>
      const std::string aside_prefix = std::string(kind.file_name) + ".unusable-" + reason + "-";
      const std::vector<std::string> entries = EntriesOf(root_);
      ASSERT_EQ(entries.size(), 2u);
      const std::string& aside = entries[0] == kind.file_name ? entries[1] : entries[0];
      EXPECT_TRUE(aside.starts_with(aside_prefix)) << aside;
      EXPECT_EQ(aside.size(), aside_prefix.size() + std::string_view(Stamp).size()) << aside;
      EXPECT_EQ(Contents(root_ / aside), original);
      EXPECT_LT(fs::file_size(path), 1000u) << "the new file is the shell's own";

      // Later writes of the run replace the file; nothing more is set aside.
      ASSERT_EQ(kind.write(file), std::nullopt);
      EXPECT_EQ(EntriesOf(root_), entries);
    }
  }
}

// A file set aside earlier, in the same second, is never replaced.
TEST_F(StoredFileOnDisk, SettingAsideNeverReplacesAnEarlierFileSetAside) {
  const fs::path path = root_ / "settings.json";
  const fs::path first = SetAsidePath(path, "not-json", Now);
  EXPECT_EQ(first, root_ / (std::string("settings.json.unusable-not-json-") + Stamp));
  Put(first, "earlier");
  Put(path, "not json");
  StoredFile file(path);
  EXPECT_TRUE(ReadPreferencesFile(file).unusable.has_value());
  ASSERT_EQ(file.Write("{}", Now), std::nullopt);
  EXPECT_EQ(Contents(first), "earlier");
  fs::path second = first;
  second += "-2";
  EXPECT_EQ(Contents(second), "not json");
  EXPECT_EQ(Contents(path), "{}");
}

// The preferences: a member that cannot be used is left out of the file written
// next, and costs nothing else; no file is set aside for it.
TEST_F(StoredFileOnDisk, ABadPreferencesMemberIsKeptOutAndTheRestWrittenBack) {
  const fs::path path = root_ / "settings.json";
  Put(path,
      R"({"zoom": 1.25, "deep": )" + std::string(100, '[') + std::string(100, ']') +
          R"(, "permissions": {"https://vexmor.com": {"notifications": "allow", "camera": 7}},)"
          R"( "future": {"a": 1}})");
  StoredFile file(path);
  const PreferencesRead read = ReadPreferencesFile(file);
  ASSERT_EQ(file.Write(FormatPreferences(read.preferences), Now), std::nullopt);
  EXPECT_EQ(EntriesOf(root_), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(Contents(path), R"({
  "zoom": 1.25,
  "permissions": {
    "https://vexmor.com": {
      "notifications": "allow"
    }
  },
  "future": {
    "a": 1
  }
})");
}

}  // namespace
}  // namespace vexmor
