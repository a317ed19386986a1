// ARCHITECTURE.md names the header to include for every module: each header
// under src/ is named there, and every header it names exists. A header is
// named by its path under src/ (`core/settings.h`), or by its bare file name
// where no other header has that name (`parser.h`, internal to src/url/).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "file_text.h"

namespace vexmor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = VEXMOR_SOURCE_DIR;

// Header paths under src/, a template's `.in` dropped (`core/product.h`).
std::set<std::string> HeadersInTree() {
  std::set<std::string> headers;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir / "src")) {
    std::string path = fs::relative(entry.path(), SourceDir / "src").generic_string();
    if (path.ends_with(".h.in")) path.resize(path.size() - 3);
    if (entry.is_regular_file() && path.ends_with(".h")) headers.insert(path);
  }
  return headers;
}

// Every `name.h` in backticks in the document.
std::set<std::string> HeadersInDocument(const std::string& document) {
  static const std::regex Header("`([A-Za-z0-9_./-]+\\.h)`");
  std::set<std::string> named;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), Header);
       it != std::sregex_iterator(); ++it) {
    named.insert((*it)[1].str());
  }
  return named;
}

TEST(ArchitectureTables, NameEveryHeaderAndOnlyHeadersThatExist) {
  const std::string document = FileText(SourceDir / "ARCHITECTURE.md");
  ASSERT_FALSE(document.empty()) << "ARCHITECTURE.md not found in " << SourceDir;
  const std::set<std::string> tree = HeadersInTree();
  const std::set<std::string> named = HeadersInDocument(document);

  std::map<std::string, std::vector<std::string>> by_file_name;
  for (const std::string& header : tree)
    by_file_name[fs::path(header).filename()].push_back(header);
  const auto unique_file_name = [&](const std::string& header) {
    const std::string name = fs::path(header).filename();
    return by_file_name[name].size() == 1 ? name : std::string();
  };

  for (const std::string& header : tree) {
    const std::string bare = unique_file_name(header);
    EXPECT_TRUE(named.contains(header) || (!bare.empty() && named.contains(bare)))
        << "src/" << header << " is not named in ARCHITECTURE.md";
  }
  for (const std::string& reference : named) {
    const bool under_src = tree.contains(reference);
    const bool by_bare_name = reference.find('/') == std::string::npos &&
                              by_file_name.contains(reference) &&
                              by_file_name[reference].size() == 1;
    const bool from_root = fs::exists(SourceDir / reference);
    EXPECT_TRUE(under_src || by_bare_name || from_root)
        << "ARCHITECTURE.md names `" << reference << "`, which is not a header of the tree";
  }
}

}  // namespace
}  // namespace vexmor::testing
