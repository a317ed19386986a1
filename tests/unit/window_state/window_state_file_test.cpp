/*
 * Pins the JSON text in which window geometry is kept and how that text reaches the disk. The
 * first tests build documents in memory by editing one known good record, then check that
 * ParseWindowState gives either the expected map or a Problem with the expected reason.
 * FormatWindowState is compared byte for byte and its text is parsed again, so writer and reader
 * have to change together. The remaining tests cover the file's path and, through a StoredFile in
 * a temporary folder, what writing and reading do with real files.
 */
#include "core/window_state/window_state_file.h"
#include "file_text.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vexmor {
namespace {

namespace fs = std::filesystem;

// A record's members as (name, JSON text) pairs, written in the given order.
using Members = std::vector<std::pair<std::string, std::string>>;

// The JSON side of GoodRecord: both must hold the same values, or the accepting tests fail. Values
// are raw JSON text, so 800 and true carry no inner quotes.
Members Good() {
  return {{"width", "800"},       {"height", "600"},    {"x", "10"},
          {"y", "-20"},           {"prev_x", "3"},      {"prev_y", "4"},
          {"maximized", "true"},  {"visible", "false"}, {"decorated", "true"},
          {"fullscreen", "false"}};
}

// The six numbers all differ, so a parser or writer that swaps two of them, such as x and prev_x,
// is noticed. The flags maximized and visible are the opposite of what a default SavedGeometry
// holds, which shows they were really read.
const SavedGeometry GoodRecord{.width = 800,
                               .height = 600,
                               .x = 10,
                               .y = -20,
                               .prev_x = 3,
                               .prev_y = 4,
                               .maximized = true,
                               .visible = false,
                               .decorated = true,
                               .fullscreen = false};

// Works on a copy, so GoodRecord stays the same for later rows and a row states only the fields in
// which it differs.
SavedGeometry GoodWith(const std::function<void(SavedGeometry&)>& change) {
  SavedGeometry record = GoodRecord;
  change(record);
  return record;
}

// Replaces the value in place and keeps the member order. A name that is not present changes
// nothing and gives no error, so a misspelt one leaves the record good. The value goes in as JSON
// text: 10 makes a number, while "10" with its quotes makes a string.
Members Set(Members members, const std::string& name, const std::string& value) {
  for (auto& member : members) {
    if (member.first == name) member.second = value;
  }
  return members;
}

Members Without(Members members, const std::string& name) {
  std::erase_if(members, [&](const auto& member) { return member.first == name; });
  return members;
}

// Appends even when the name is already there, which is how the rows with repeated members are
// made; Set could not produce them.
Members Plus(Members members, const std::string& name, const std::string& value) {
  members.emplace_back(name, value);
  return members;
}

// Joins names and values without escaping or checking them, so that rows can hold broken values on
// purpose. Names must therefore need no escaping.
std::string Object(const Members& members) {
  std::string text = "{";
  for (const auto& [name, value] : members) {
    // A length of 1 means only the opening brace is there, so no comma is due before the first
    // member.
    if (text.size() > 1) text += ",";
    text += "\"" + name + "\":" + value;
  }
  return text + "}";
}

std::string Main(const Members& members) { return "{\"main\":" + Object(members) + "}"; }

// Drives the generated rows of the rejecting test, which leave out and repeat each of these in
// turn. A new required member has to be added here as well as to Good() and GoodRecord.
const std::vector<std::string> MemberNames = {"width",     "height",    "x",         "y",
                                              "prev_x",    "prev_y",    "maximized", "visible",
                                              "decorated", "fullscreen"};

TEST(WindowStateFile, AcceptsEveryDocumentOfTheShape) {
  struct Case {
    const char* why;
    std::string text;
    GeometryMap expected;
  };
  const std::vector<Case> cases = {
      {"an empty map", "{}", {}},
      {"whitespace of every kind", " \t\r\n{ \n\t}\r\n ", {}},
      {"one compact record", Main(Good()), {{"main", GoodRecord}}},
      {"members in reverse order",
       Main([] {
         // Built in a lambda called on the spot, because std::reverse needs a named object to work
         // on. The result shows that members are found by name and not by position.
         Members reversed = Good();
         std::reverse(reversed.begin(), reversed.end());
         return reversed;
       }()),
       {{"main", GoodRecord}}},
      {"unknown members are ignored, whatever their value",
       Main(Plus(Plus(Plus(Good(), "extra", R"({"width":"no","deep":[[{}],null]})"), "list",
                      "[1,2.5,true]"),
                 "extra", "\"again\"")),
       {{"main", GoodRecord}}},
      {"the ends of every field's range",
       Main(Set(Set(Set(Set(Good(), "width", "4294967295"), "height", "0"), "x", "-2147483648"),
                "prev_y", "2147483647")),
       {{"main", GoodWith([](SavedGeometry& r) {
           r.width = 4294967295u;
           r.height = 0;
           // The literal 2147483648 does not fit a 32-bit int, so the lowest value is reached by
           // subtracting 1 from -2147483647.
           r.x = -2147483647 - 1;
           r.prev_y = 2147483647;
         })}}},
      {"negative zero is the integer 0",
       Main(Set(Good(), "x", "-0")),
       {{"main", GoodWith([](SavedGeometry& r) { r.x = 0; })}}},
      {"every flag both ways",
       Main(
           Set(Set(Set(Set(Good(), "maximized", "false"), "visible", "true"), "decorated", "false"),
               "fullscreen", "true")),
       {{"main", GoodWith([](SavedGeometry& r) {
           r.maximized = false;
           r.visible = true;
           r.decorated = false;
           r.fullscreen = true;
         })}}},
      {"two labels",
       "{\"main\":" + Object(Good()) + ",\"other\":" + Object(Set(Good(), "x", "5")) + "}",
       {{"main", GoodRecord}, {"other", GoodWith([](SavedGeometry& r) { r.x = 5; })}}},
      {"an escaped label", "{\"\\u006dain\":" + Object(Good()) + "}", {{"main", GoodRecord}}},
      {"a label given twice keeps its last record",
       "{\"main\":" + Object(Good()) + ",\"main\":" + Object(Set(Good(), "width", "1")) + "}",
       {{"main", GoodWith([](SavedGeometry& r) { r.width = 1; })}}},
      {"a byte order mark before the document",
       "\xEF\xBB\xBF" + Main(Good()),
       {{"main", GoodRecord}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    const auto parsed = ParseWindowState(row.text);
    // The streamed message is evaluated only when the check fails, that is when the result holds a
    // Problem; on success std::get<Problem> would throw. A failure here ends the whole test, so
    // later rows do not run.
    ASSERT_TRUE(std::holds_alternative<GeometryMap>(parsed)) << row.text << "\n"
                                                             << std::get<Problem>(parsed).what;
    EXPECT_EQ(std::get<GeometryMap>(parsed), row.expected) << row.text;
  }
}

// One fault anywhere must refuse the whole document, even when another record in it is good. Too
// large comes in two kinds: 4294967296 is an integer and reported as out of range, while
// 18446744073709551616, which is 2 to the power 64, is reported as not an integer. The cut-off row
// keeps 40 characters and so ends right after "x":10, with both objects still open.
TEST(WindowStateFile, RejectsTheWholeFileForOneBrokenRule) {
  struct Case {
    // A std::string here, unlike in the other tables, because the loop below puts some of these
    // texts together at run time.
    std::string why;
    std::string text;
    std::string problem;  // a part of the reason given
  };
  std::vector<Case> cases = {
      {"empty text", "", "not JSON"},
      {"not JSON at all", "main", "not JSON"},
      {"a trailing comma", "{\"main\":" + Object(Good()) + ",}", "not JSON"},
      {"a comment", "// state\n{}", "not JSON"},
      {"text after the document", "{} {}", "not JSON"},
      {"a cut-off document", Main(Good()).substr(0, 40), "not JSON"},
      {"ill-formed UTF-8 in a label", "{\"ma\xFFin\":" + Object(Good()) + "}", "not JSON"},
      {"a lone surrogate in a label", "{\"\\ud800\":" + Object(Good()) + "}", "not JSON"},
      {"the document is an array", "[" + Object(Good()) + "]", "the document is not an object"},
      {"the document is a string", "\"main\"", "the document is not an object"},
      {"a record that is a number", R"({"main":1})", "record \"main\": it is not an object"},
      {"a record that is an array", R"({"main":[]})", "record \"main\": it is not an object"},
      {"a record that is null", R"({"main":null})", "record \"main\": it is not an object"},
      {"a good record does not save a bad one",
       "{\"main\":" + Object(Good()) + ",\"other\":" + Object(Without(Good(), "y")) + "}",
       "record \"other\": member \"y\" is missing"},
      {"an empty record", R"({"main":{}})", "member \"width\" is missing"},
      {"width below 0", Main(Set(Good(), "width", "-1")), "member \"width\" is out of range"},
      {"height above 32 bits", Main(Set(Good(), "height", "4294967296")),
       "member \"height\" is out of range"},
      {"x above the signed range", Main(Set(Good(), "x", "2147483648")),
       "member \"x\" is out of range"},
      {"prev_y below the signed range", Main(Set(Good(), "prev_y", "-2147483649")),
       "member \"prev_y\" is out of range"},
      {"a number too large for 64 bits", Main(Set(Good(), "y", "18446744073709551616")),
       "member \"y\" is not an integer"},
      {"an integral fraction", Main(Set(Good(), "width", "800.0")),
       "member \"width\" is not an integer"},
      {"an exponent", Main(Set(Good(), "height", "6e2")), "member \"height\" is not an integer"},
      {"a number as a string", Main(Set(Good(), "x", "\"10\"")), "member \"x\" is not an integer"},
      {"a number that is null", Main(Set(Good(), "prev_x", "null")),
       "member \"prev_x\" is not an integer"},
      {"a number that is a flag", Main(Set(Good(), "y", "true")), "member \"y\" is not an integer"},
      {"a number that is an object", Main(Set(Good(), "width", "{}")),
       "member \"width\" is not an integer"},
      {"a flag that is 1", Main(Set(Good(), "maximized", "1")),
       "member \"maximized\" is not true or false"},
      {"a flag as a string", Main(Set(Good(), "visible", "\"true\"")),
       "member \"visible\" is not true or false"},
      {"a flag that is null", Main(Set(Good(), "fullscreen", "null")),
       "member \"fullscreen\" is not true or false"},
      {"a flag that is an array", Main(Set(Good(), "decorated", "[true]")),
       "member \"decorated\" is not true or false"},
  };
  for (const std::string& name : MemberNames) {
    cases.push_back({"without " + name, Main(Without(Good(), name)),
                     "record \"main\": member \"" + name + "\" is missing"});
    const Members good = Good();
    // The result of the search is used without a check against end(), so each name in MemberNames
    // must occur in Good().
    const std::string value = std::find_if(good.begin(), good.end(), [&](const auto& m) {
                                return m.first == name;
                              })->second;
    // Repeating the same value shows that the repetition itself is refused, not a conflict between
    // two values: width gives "width":800 at both ends of the record. Unknown members and whole
    // labels may repeat, as the accepting test shows.
    cases.push_back({"repeating " + name + " with the same value", Main(Plus(Good(), name, value)),
                     "record \"main\": member \"" + name + "\" is repeated"});
  }
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    const auto parsed = ParseWindowState(row.text);
    ASSERT_TRUE(std::holds_alternative<Problem>(parsed)) << row.text;
    // Looks for a part of the reason, so wording around it may change without breaking the rows.
    EXPECT_NE(std::get<Problem>(parsed).what.find(row.problem), std::string::npos)
        << row.text << "\n gave: " << std::get<Problem>(parsed).what;
  }
}

// Compares whole texts, so indentation, member order and the missing newline after the last brace
// are all fixed. The label starting with a is written before main although the row lists it
// second. In that label the quote, backslash and newline are escaped, while the two UTF-8 bytes C3
// A9 pass through as they are.
TEST(WindowStateFile, WritesTheExactLayout) {
  const SavedGeometry main{.width = 1280,
                           .height = 820,
                           .x = -5,
                           .y = 40,
                           .prev_x = 0,
                           .prev_y = 2147483647,
                           .maximized = false,
                           .visible = true,
                           .decorated = true,
                           .fullscreen = true};
  struct Case {
    const char* why;
    GeometryMap map;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"an empty map", {}, "{}"},
      {"one record",
       {{"main", main}},
       "{\n"
       "  \"main\": {\n"
       "    \"width\": 1280,\n"
       "    \"height\": 820,\n"
       "    \"x\": -5,\n"
       "    \"y\": 40,\n"
       "    \"prev_x\": 0,\n"
       "    \"prev_y\": 2147483647,\n"
       "    \"maximized\": false,\n"
       "    \"visible\": true,\n"
       "    \"decorated\": true,\n"
       "    \"fullscreen\": true\n"
       "  }\n"
       "}"},
      {"two records, and a label that needs escaping",
       {{"main", SavedGeometry{}}, {"a\"b\\c\n\xC3\xA9", GoodRecord}},
       "{\n"
       "  \"a\\\"b\\\\c\\n\xC3\xA9\": {\n"
       "    \"width\": 800,\n"
       "    \"height\": 600,\n"
       "    \"x\": 10,\n"
       "    \"y\": -20,\n"
       "    \"prev_x\": 3,\n"
       "    \"prev_y\": 4,\n"
       "    \"maximized\": true,\n"
       "    \"visible\": false,\n"
       "    \"decorated\": true,\n"
       "    \"fullscreen\": false\n"
       "  },\n"
       "  \"main\": {\n"
       "    \"width\": 0,\n"
       "    \"height\": 0,\n"
       "    \"x\": 0,\n"
       "    \"y\": 0,\n"
       "    \"prev_x\": 0,\n"
       "    \"prev_y\": 0,\n"
       "    \"maximized\": false,\n"
       "    \"visible\": true,\n"
       "    \"decorated\": true,\n"
       "    \"fullscreen\": false\n"
       "  }\n"
       "}"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    const std::string written = FormatWindowState(row.map);
    EXPECT_EQ(written, row.expected);
    // Parsing the text just written must give back the same map, which also proves that the
    // escaped label is restored.
    const auto read_back = ParseWindowState(written);
    ASSERT_TRUE(std::holds_alternative<GeometryMap>(read_back));
    EXPECT_EQ(std::get<GeometryMap>(read_back), row.map);
  }
}

// GoogleTest builds a new fixture object for each test, so tests do not share a folder_ object.
class WindowStateFileOnDisk : public ::testing::Test {
 protected:
  static std::string Contents(const fs::path& file) { return testing::FileText(file); }
  // Replaces what the file held. Binary mode keeps the bytes as given, and the unnamed stream is
  // closed at the end of the statement, so the text is on file before the caller goes on.
  static void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  std::vector<std::string> EntriesOf(const fs::path& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename());
    // A directory iterator gives entries in no fixed order, so the names are sorted to make the
    // lists comparable. Subfolders are listed but not entered.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Has to stay above root_, which is initialised from it; members are initialised in the order
  // they are declared.
  testing::TemporaryDirectory folder_{"window-state-test"};
  fs::path root_ = folder_.path();
};

TEST_F(WindowStateFileOnDisk, PathIsTheIdentifierFolderInTheConfigDirectory) {
  EXPECT_EQ(WindowStateFilePath("/home/u/.config"),
            fs::path("/home/u/.config/com.vexmor.desktop/.window-state.json"));
}

// Neither config nor the folder below it exists yet, so the write has to create both. An empty
// optional means success.
TEST_F(WindowStateFileOnDisk, WritesThroughMissingFoldersAndLeavesNothingElseBehind) {
  const fs::path file = root_ / "config" / "com.vexmor.desktop" / ".window-state.json";
  const GeometryMap map = {{"main", GoodRecord}};

  StoredFile stored(file);
  EXPECT_FALSE(WriteWindowStateFile(stored, map).has_value());
  EXPECT_EQ(Contents(file), FormatWindowState(map));
  // The list must hold exactly this one name, so a temporary file left beside it would fail the
  // test.
  EXPECT_EQ(EntriesOf(file.parent_path()), std::vector<std::string>{".window-state.json"});

  const auto read = ReadWindowStateFile(stored);
  ASSERT_TRUE(std::holds_alternative<GeometryMap>(read));
  EXPECT_EQ(std::get<GeometryMap>(read), map);
}

// The old text is over 10000 characters and the new one is 2, so writing over the start without
// dropping the rest would leave a tail and fail the comparison.
TEST_F(WindowStateFileOnDisk, ReplacesALongerFileWhole) {
  const fs::path file = root_ / ".window-state.json";
  Put(file,
      std::string(10000, ' ') + FormatWindowState({{"main", GoodRecord}, {"old", GoodRecord}}));

  StoredFile stored(file);
  EXPECT_FALSE(WriteWindowStateFile(stored, {}).has_value());
  EXPECT_EQ(Contents(file), "{}");
}

TEST_F(WindowStateFileOnDisk, AFailedWriteKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  struct Case {
    const char* why;
    std::function<fs::path(const fs::path& root)> arrange;  // gives the file to write
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"the folder's parent is a regular file",
       [](const fs::path& root) {
         // A regular file called config makes it impossible to create a folder beneath it.
         Put(root / "config", "not a folder");
         return root / "config" / "com.vexmor.desktop" / ".window-state.json";
       },
       "cannot create"},
      {"the file's name is taken by a folder that cannot be replaced",
       [](const fs::path& root) {
         // The inner folder keeps the one that takes the file's name from being empty.
         fs::create_directories(root / ".window-state.json" / "inside");
         return root / ".window-state.json";
       },
       "cannot replace"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // Starts each row from an empty root, since the first row leaves a regular file called config
    // behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
    Put(root_ / "keep.json", "old");
    const fs::path file = row.arrange(root_);
    // Taken after arrange and before the write, so the obstacle itself is in the list and anything
    // the write adds shows up as a difference. For the first row it is config and keep.json.
    const std::vector<std::string> before = EntriesOf(root_);

    StoredFile stored(file);
    const auto problem = WriteWindowStateFile(stored, {{"main", GoodRecord}});

    // Must come before the lines that read through problem, as it ends the test when there is
    // none.
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->what.find(row.problem), std::string::npos) << problem->what;
    EXPECT_EQ(EntriesOf(root_), before);
    EXPECT_EQ(Contents(root_ / "keep.json"), "old");
  }
}

TEST_F(WindowStateFileOnDisk, ReadingSaysWhyAFileIsUnusable) {
  struct Case {
    const char* why;
    std::string name;
    // Returns nothing because ASSERT_EQ, used for the pipe, needs a void function; when it fails
    // it leaves only the lambda, not the test. The pipe has no writer, so a plain blocking open
    // for reading would wait on it forever instead of giving a reason.
    std::function<void(const fs::path& file)> arrange;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"no file", "missing.json", [](const fs::path&) {}, "cannot open"},
      {"a partly written file", "cut.json",
       [](const fs::path& file) {
         // The first 50 characters end after the comma that follows height 600, so both objects
         // are still open.
         Put(file, FormatWindowState({{"main", GoodRecord}}).substr(0, 50));
       },
       "not JSON"},
      {"a folder in the file's place", "folder.json",
       [](const fs::path& file) { fs::create_directory(file); }, "not a regular file"},
      {"a pipe in the file's place", "pipe.json",
       [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // Each row has its own file name, so the rows can share one folder without clearing it in
    // between.
    const fs::path file = root_ / row.name;
    row.arrange(file);
    StoredFile stored(file);
    const auto read = ReadWindowStateFile(stored);
    ASSERT_TRUE(std::holds_alternative<Problem>(read));
    EXPECT_NE(std::get<Problem>(read).what.find(row.problem), std::string::npos)
        << std::get<Problem>(read).what;
  }
}

}  // namespace
}  // namespace vexmor
