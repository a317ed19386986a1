// url-parse: one JSON answer per input line, whatever the line holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the tool on `lines` and returns its output lines.
std::vector<std::string> RunTool(const std::vector<std::string>& lines) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("url-parse-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner scope closes the stream, and so flushes the input to disk, before the tool opens
    // the file.
    std::ofstream in(dir / "in.jsonl", std::ios::binary);
    for (const std::string& line : lines) in << line << '\n';
  }
  // The quotes keep a space in either directory from splitting the command. The shell does the
  // redirections, so the tool itself only reads stdin and writes stdout.
  const std::string command = std::string("'") + VEXMOR_BINARY_DIR + "/url-parse' < '" +
                              (dir / "in.jsonl").string() + "' > '" + (dir / "out.jsonl").string() +
                              "'";
  const int status = std::system(command.c_str());
  // A failed check here does not return, so the output is still read and the directory still
  // removed.
  EXPECT_EQ(status, 0) << command;
  std::vector<std::string> out;
  std::ifstream result(dir / "out.jsonl", std::ios::binary);
  for (std::string line; std::getline(result, line);) out.push_back(line);
  fs::remove_all(dir);
  return out;
}

// One run of the tool gets all the rows, good and bad mixed, so a bad line must neither end the
// run nor shift later answers: output line i answers row i.
TEST(UrlParseTool, AnswersEveryLine) {
  struct Case {
    const char* why;
    std::string line;
    json answer;
  };
  const Case cases[] = {
      {"a URL without base",
       R"({"input": "http://LOCALHOST:8080", "base": null})",
       {{"href", "http://localhost:8080/"},
        {"protocol", "http:"},
        {"username", ""},
        {"password", ""},
        {"host", "localhost:8080"},
        {"hostname", "localhost"},
        {"port", "8080"},
        {"pathname", "/"},
        {"search", ""},
        {"hash", ""}}},
      {"a reference against a base",
       R"({"input": "../x?y#z", "base": "https://a.example/b/c"})",
       {{"href", "https://a.example/x?y#z"},
        {"protocol", "https:"},
        {"username", ""},
        {"password", ""},
        {"host", "a.example"},
        {"hostname", "a.example"},
        {"port", ""},
        {"pathname", "/x"},
        {"search", "?y"},
        {"hash", "#z"}}},
      {"a lone surrogate reads as U+FFFD",
       R"({"input": "sc:\ud800"})",
       {{"href", "sc:%EF%BF%BD"},
        {"protocol", "sc:"},
        {"username", ""},
        {"password", ""},
        {"host", ""},
        {"hostname", ""},
        {"port", ""},
        {"pathname", "%EF%BF%BD"},
        {"search", ""},
        {"hash", ""}}},
      {"failure", R"({"input": "http://exa mple/"})", {{"failure", true}}},
      {"a base that fails", R"({"input": "x", "base": "nope"})", {{"failure", true}}},
      {"not JSON", "{\"input\": ", {{"error", "the line is not valid JSON"}}},
      {"not an object", "[\"http://a/\"]", {{"error", "the line is not a JSON object"}}},
      {"input missing", R"({"base": null})", {{"error", "\"input\" must be a string"}}},
      {"base of the wrong type",
       R"({"input": "a", "base": 1})",
       {{"error", "\"base\" must be a string or null"}}},
  };
  std::vector<std::string> lines;
  for (const Case& row : cases) lines.push_back(row.line);
  const std::vector<std::string> out = RunTool(lines);
  // A fatal check, because the loop below pairs output lines with rows by index and would run past
  // the table if there were more lines.
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < out.size(); ++i) {
    // With exceptions off, a line that is not JSON becomes a discarded value. That equals none of
    // the expected objects, so the row fails with its reason instead of throwing.
    const json answer = json::parse(out[i], nullptr, false);
    // Objects compare equal whatever the order of their keys, which is why the order needs the
    // check on the raw text below.
    EXPECT_EQ(answer, cases[i].answer) << cases[i].why << ": " << out[i];
  }
  // The keys come in the URL API's order.
  EXPECT_EQ(out[0].rfind("{\"href\":", 0), 0u) << out[0];
}

}  // namespace
