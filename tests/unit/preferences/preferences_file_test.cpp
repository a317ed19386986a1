#include "core/preferences/preferences_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "file_text.h"

namespace vexmor {
namespace {

namespace fs = std::filesystem;
using enum PermissionKind;

struct ParseCase {
  const char* why;
  const char* text;
  double zoom;
  PermissionAnswers permissions;
  bool has_problems;
};

TEST(ParsePreferences, BadOrPartialFilesKeepWhatIsGood) {
  const PermissionAnswers notifications_allowed = {
      {"https://vexmor.com", {{Notifications, PermissionAnswer::Allow}}}};
  const ParseCase cases[] = {
      {"rule 1: empty", "", DefaultZoom, {}, true},
      {"rule 1: cut short",
       R"({"zoom": 1.25, "permissions": {"https://vex)",
       DefaultZoom,
       {},
       true},
      {"rule 1: an array", "[1.25]", DefaultZoom, {}, true},
      {"rule 1: an empty object is no problem", "{}", DefaultZoom, {}, false},
      {"rule 2: a zoom step", R"({"zoom": 1.25})", 1.25, {}, false},
      {"rule 2: a level between steps", R"({"zoom": 1.3})", 1.3, {}, false},
      {"rule 2: too small", R"({"zoom": 0.1})", DefaultZoom, {}, true},
      {"rule 2: too large", R"({"zoom": 30})", DefaultZoom, {}, true},
      {"rule 2: a string", R"({"zoom": "1.5"})", DefaultZoom, {}, true},
      {"rule 2: a bad zoom keeps the permissions",
       R"({"zoom": null, "permissions": {"https://vexmor.com": {"notifications": "allow"}}})",
       DefaultZoom, notifications_allowed, true},
      {"rule 3: answers kept",
       R"({"permissions": {"https://vexmor.com": {"notifications": "allow"}}, "zoom": 2})", 2.0,
       notifications_allowed, false},
      {"rule 3: a bad answer skips only itself",
       R"({"permissions": {"https://vexmor.com": {"notifications": "allow", "camera": "maybe",
           "teleport": "allow"}}})",
       DefaultZoom, notifications_allowed, true},
      {"rule 3: an origin that is not an object is skipped",
       R"({"permissions": {"https://a.example": true,
           "https://vexmor.com": {"notifications": "allow"}}})",
       DefaultZoom, notifications_allowed, true},
      {"rule 3: permissions not an object", R"({"zoom": 1.5, "permissions": []})", 1.5, {}, true},
  };
  for (const ParseCase& c : cases) {
    PreferencesRead read = ParsePreferences(c.text);
    EXPECT_DOUBLE_EQ(read.preferences.zoom, c.zoom) << c.why;
    EXPECT_EQ(read.preferences.permissions, c.permissions) << c.why;
    EXPECT_EQ(!read.problems.empty(), c.has_problems) << c.why;
  }
}

// A member nested too deep is not kept (writing it back would recurse once
// per level), but costs only itself; a document that is itself too deep is
// unusable whole.
TEST(ParsePreferences, AMemberNestedTooDeepCostsOnlyThatMember) {
  const std::string deep = R"({"zoom": 1.5, "future": )" + std::string(200000, '[') +
                           std::string(200000, ']') + R"(, "permissions": {"https://vexmor.com":)" +
                           R"( {"notifications": "allow"}}, "other": [1]})";
  PreferencesRead read = ParsePreferences(deep);
  EXPECT_DOUBLE_EQ(read.preferences.zoom, 1.5);
  EXPECT_EQ(read.preferences.permissions.size(), 1u);
  EXPECT_EQ(read.preferences.other_members,
            (std::vector<std::pair<std::string, std::string>>{{"other", "[1]"}}));
  EXPECT_EQ(read.unusable, std::nullopt);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("\"future\" is nested deeper"), std::string::npos);

  const std::string allowed =
      R"({"zoom": 1.5, "future": )" + std::string(60, '[') + std::string(60, ']') + "}";
  EXPECT_EQ(ParsePreferences(allowed).preferences.other_members.size(), 1u);

  const PreferencesRead whole = ParsePreferences(std::string(100, '[') + std::string(100, ']'));
  EXPECT_EQ(whole.unusable, "too-deep");
}

TEST(FormatPreferences, RoundTripsAndKeepsMembersOfOthers) {
  Preferences preferences;
  preferences.zoom = 0.67;
  preferences.permissions["http://127.0.0.1:5173"][Camera] = PermissionAnswer::Deny;
  preferences.permissions["http://127.0.0.1:5173"][Notifications] = PermissionAnswer::Allow;
  preferences.other_members = {{"future", R"({"a":[1,2]})"}};
  const std::string text = FormatPreferences(preferences);
  EXPECT_EQ(text, R"({
  "zoom": 0.67,
  "permissions": {
    "http://127.0.0.1:5173": {
      "notifications": "allow",
      "camera": "deny"
    }
  },
  "future": {
    "a": [
      1,
      2
    ]
  }
})");
  PreferencesRead read = ParsePreferences(text);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_DOUBLE_EQ(read.preferences.zoom, 0.67);
  EXPECT_EQ(read.preferences.permissions, preferences.permissions);
  EXPECT_EQ(read.preferences.other_members, preferences.other_members);
}

class PreferencesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vexmor-preferences-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(PreferencesFileTest, WrittenWholeWithMode0600BesideTheStateFile) {
  const fs::path file = PreferencesFilePath(dir_);
  EXPECT_EQ(file, dir_ / "com.vexmor.desktop" / "settings.json");
  Preferences preferences;
  preferences.zoom = 1.5;
  StoredFile stored(file);
  ASSERT_EQ(stored.Write(FormatPreferences(preferences)), std::nullopt);
  EXPECT_EQ(testing::FileText(file), FormatPreferences(preferences));
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_DOUBLE_EQ(ReadPreferencesFile(stored).preferences.zoom, 1.5);
  // Nothing but the file itself is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(PreferencesFileTest, MissingOrNotRegularGivesDefaults) {
  StoredFile file(PreferencesFilePath(dir_));
  PreferencesRead missing = ReadPreferencesFile(file);
  EXPECT_DOUBLE_EQ(missing.preferences.zoom, DefaultZoom);
  EXPECT_TRUE(missing.problems.empty());

  fs::create_directories(file.path());  // a folder in the file's place
  PreferencesRead folder = ReadPreferencesFile(file);
  EXPECT_DOUBLE_EQ(folder.preferences.zoom, DefaultZoom);
  ASSERT_FALSE(folder.problems.empty());
  EXPECT_NE(folder.problems[0].find("not a regular file"), std::string::npos);
}

TEST_F(PreferencesFileTest, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  const fs::path file = PreferencesFilePath(dir_);
  // A folder with something in it cannot be renamed over, not even by root.
  fs::create_directories(file);
  std::ofstream(file / "kept") << "kept";
  Preferences preferences;
  preferences.zoom = 0.5;
  StoredFile stored(file);
  auto problem = stored.Write(FormatPreferences(preferences));
  ASSERT_NE(problem, std::nullopt);
  EXPECT_NE(problem->what.find("cannot replace"), std::string::npos) << problem->what;
  EXPECT_EQ(testing::FileText(file / "kept"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vexmor
