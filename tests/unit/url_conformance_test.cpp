// The URL Standard's own test data (tests/data/url, as published) and
// our extra cases in the same format, through the parser and the URL API's
// getters.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "exact_copy.h"
#include "url/host.h"
#include "url/url.h"
#include "usv_json.h"

namespace vexmor::url {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using tools::ReplaceLoneSurrogates;

std::optional<json> ReadJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(ReplaceLoneSurrogates(text.str()));
}

const fs::path ConformanceDir = VEXMOR_CONFORMANCE_DIR;

// The standard's data file `name`, parsed; a missing one fails the test.
std::optional<json> ConformanceCases(const char* name) {
  const fs::path file = ConformanceDir / name;
  if (!fs::exists(file)) {
    ADD_FAILURE() << "no URL test data at " << file << " (set VEXMOR_CONFORMANCE_DIR)";
    return std::nullopt;
  }
  return ReadJson(file);
}

std::optional<Url> ParseCopy(const std::string& input, const Url* base) {
  return Url::Parse(testing::ExactCopy(input).view(), base);
}

// Runs every case object of a file in the urltestdata format; returns the
// number that passed, `total` gets the number of cases.
int RunUrlCases(const json& cases, int& total) {
  int passed = 0;
  total = 0;
  for (const json& test : cases) {
    if (!test.is_object()) continue;  // comments
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const std::string where = "input " + json(input).dump() + " base " + test.at("base").dump();
    std::optional<Url> base;
    if (!test.at("base").is_null()) {
      base = ParseCopy(test.at("base").get<std::string>(), nullptr);
      if (!base) {
        ADD_FAILURE() << where << ": the base does not parse";
        continue;
      }
    }
    std::optional<Url> url = ParseCopy(input, base ? &*base : nullptr);
    if (test.value("failure", false)) {
      EXPECT_FALSE(url) << where << ": parsed as " << (url ? url->Api().href() : "");
      if (!url) ++passed;
      continue;
    }
    if (!url) {
      ADD_FAILURE() << where << ": failed, expected " << test.at("href");
      continue;
    }
    const UrlApi api = url->Api();
    const std::pair<const char*, std::string> components[] = {
        {"href", api.href()},         {"protocol", api.protocol()}, {"username", api.username()},
        {"password", api.password()}, {"host", api.host()},         {"hostname", api.hostname()},
        {"port", api.port()},         {"pathname", api.pathname()}, {"search", api.search()},
        {"hash", api.hash()},
    };
    bool ok = true;
    for (const auto& [name, actual] : components) {
      const std::string expected = test.at(name).get<std::string>();
      EXPECT_EQ(actual, expected) << where << ": " << name;
      ok = ok && actual == expected;
    }
    if (test.contains("origin")) {
      const std::string origin = url->GetOrigin().Serialize();
      EXPECT_EQ(origin, test.at("origin").get<std::string>()) << where << ": origin";
      ok = ok && origin == test.at("origin").get<std::string>();
    }
    if (ok) ++passed;
  }
  return passed;
}

TEST(UrlConformance, UrlTestData) {
  const std::optional<json> cases = ConformanceCases("urltestdata.json");
  if (!cases) return;
  int total = 0;
  int passed = RunUrlCases(*cases, total);
  std::cout << "urltestdata.json: " << passed << " of " << total << " pass\n";
}

TEST(UrlConformance, ExtraCases) {
  const fs::path file = fs::path(VEXMOR_SOURCE_DIR) / "tests/unit/url_extra_cases.json";
  int total = 0;
  int passed = RunUrlCases(*ReadJson(file), total);
  std::cout << "url_extra_cases.json: " << passed << " of " << total << " pass\n";
  EXPECT_GT(total, 0);
}

// toascii.json, checked as its own harness does: through the host parser of
// "https://" + input + "/x" (the hostname, or failure), and through domain to
// ASCII for the cases that are about UTS #46 alone.
TEST(UrlConformance, ToAscii) {
  const std::optional<json> loaded = ConformanceCases("toascii.json");
  if (!loaded) return;
  int total = 0;
  int passed = 0;
  const json& cases = *loaded;
  for (const json& test : cases) {
    if (!test.is_object()) continue;
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const json& output = test.at("output");
    const std::string where = "input " + json(input).dump();
    bool ok = true;

    std::optional<Url> url = ParseCopy("https://" + input + "/x", nullptr);
    if (output.is_null()) {
      EXPECT_FALSE(url) << where << ": parsed with host " << (url ? url->Api().hostname() : "");
      ok = !url;
    } else if (!url) {
      ADD_FAILURE() << where << ": failed, expected " << output;
      ok = false;
    } else {
      const std::string expected = output.get<std::string>();
      const UrlApi api = url->Api();
      EXPECT_EQ(api.hostname(), expected) << where;
      EXPECT_EQ(api.host(), expected) << where;
      EXPECT_EQ(api.pathname(), "/x") << where;
      EXPECT_EQ(api.href(), "https://" + expected + "/x") << where;
      ok = api.hostname() == expected && api.host() == expected && api.pathname() == "/x" &&
           api.href() == "https://" + expected + "/x";
    }

    // Domain to ASCII itself, on the input as it is (no percent-decoding).
    std::optional<std::string> ascii =
        DomainToAscii(testing::ExactCopy(input).view(), BeStrict::No);
    if (output.is_null()) {
      EXPECT_FALSE(ascii) << where << ": domain to ASCII gave " << ascii.value_or("");
      ok = ok && !ascii;
    } else {
      EXPECT_EQ(ascii, std::optional<std::string>(output.get<std::string>()))
          << where << ": domain to ASCII";
      ok = ok && ascii == output.get<std::string>();
    }
    if (ok) ++passed;
  }
  std::cout << "toascii.json: " << passed << " of " << total << " pass\n";
}

// The UTF-8 column of percent-encoding.json, as its harness checks it: the
// input in both the query and the fragment of a special URL.
TEST(UrlConformance, PercentEncoding) {
  const std::optional<json> loaded = ConformanceCases("percent-encoding.json");
  if (!loaded) return;
  int total = 0;
  int passed = 0;
  const json& cases = *loaded;
  for (const json& test : cases) {
    if (!test.is_object() || !test.at("output").contains("utf-8")) continue;
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const std::string expected = test.at("output").at("utf-8").get<std::string>();
    std::optional<Url> url =
        ParseCopy("https://doesnotmatter.invalid/?" + input + "#" + input, nullptr);
    ASSERT_TRUE(url) << json(input).dump();
    EXPECT_EQ(url->Api().search(), "?" + expected) << json(input).dump();
    EXPECT_EQ(url->Api().hash(), "#" + expected) << json(input).dump();
    if (url->Api().search() == "?" + expected && url->Api().hash() == "#" + expected) ++passed;
  }
  std::cout << "percent-encoding.json (utf-8): " << passed << " of " << total << " pass\n";
}

// IdnaTestV2.json, as its harness checks it: "https://" + input + "/x" must
// fail or have the output as its hostname. A case that needs a character
// newer than the Unicode data of the ICU in use cannot pass (ICU treats it
// as unassigned, hence disallowed); such cases are listed, not hidden.
TEST(UrlConformance, IdnaTestV2) {
  const std::optional<json> loaded = ConformanceCases("IdnaTestV2.json");
  if (!loaded) return;
  auto knows_every_character = [](const std::string& text) {
    for (int32_t i = 0, length = static_cast<int32_t>(text.size()); i < length;) {
      UChar32 cp;
      U8_NEXT(text.data(), i, length, cp);
      if (cp >= 0 && !u_isdefined(cp)) return false;
    }
    return true;
  };
  int total = 0;
  int passed = 0;
  std::vector<std::string> beyond_icu;
  const json& cases = *loaded;
  for (const json& test : cases) {
    if (!test.is_object()) continue;
    const std::string input = test.at("input").get<std::string>();
    if (input.empty()) continue;  // "https:///x" cannot ask about the empty domain
    ++total;
    const json& output = test.at("output");
    std::optional<Url> url = ParseCopy("https://" + input + "/x", nullptr);
    const bool ok = output.is_null() ? !url
                                     : url && url->Api().hostname() == output.get<std::string>() &&
                                           url->Api().pathname() == "/x";
    if (ok) {
      ++passed;
    } else if (!output.is_null() && !knows_every_character(input)) {
      beyond_icu.push_back(json(input).dump());
    } else if (output.is_null()) {
      ADD_FAILURE() << "input " << json(input).dump() << ": parsed with host "
                    << url->Api().hostname();
    } else {
      ADD_FAILURE() << "input " << json(input).dump() << ": expected " << output << ", got "
                    << (url ? url->Api().hostname() : std::string("failure"));
    }
  }
  std::cout << "IdnaTestV2.json: " << passed << " of " << total << " pass\n";
  if (!beyond_icu.empty()) {
    std::cout << "  " << beyond_icu.size() << " need characters that ICU " << U_ICU_VERSION
              << " (Unicode " << U_UNICODE_VERSION << ") does not know:";
    for (const std::string& input : beyond_icu) std::cout << " " << input;
    std::cout << "\n";
  }
}

}  // namespace
}  // namespace vexmor::url
