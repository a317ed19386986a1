// url-parse: tries the URL parser by hand or against other implementations.
// Reads JSON lines {"input": "...", "base": "..." or null} on stdin and writes
// per line the URL API's ten components, {"failure": true} when the input (or
// the base) does not parse, or {"error": "..."} for a line that is not such
// an object.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.h"
#include "usv_json.h"

namespace {

using nlohmann::json;
using Output = nlohmann::ordered_json;  // keys in the URL API's order
using vexmor::tools::ReplaceLoneSurrogates;
using vexmor::url::Url;

Output Error(const std::string& message) { return Output{{"error", message}}; }

Output Components(const Url& url) {
  const vexmor::url::UrlApi api = url.Api();
  return Output{
      {"href", api.href()},         {"protocol", api.protocol()}, {"username", api.username()},
      {"password", api.password()}, {"host", api.host()},         {"hostname", api.hostname()},
      {"port", api.port()},         {"pathname", api.pathname()}, {"search", api.search()},
      {"hash", api.hash()},
  };
}

Output Answer(const std::string& line) {
  json request = json::parse(ReplaceLoneSurrogates(line), nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded()) return Error("the line is not valid JSON");
  if (!request.is_object()) return Error("the line is not a JSON object");
  if (!request.contains("input") || !request["input"].is_string())
    return Error("\"input\" must be a string");
  const json base_value = request.value("base", json());
  if (!base_value.is_null() && !base_value.is_string())
    return Error("\"base\" must be a string or null");

  std::optional<Url> base;
  if (base_value.is_string()) {
    base = Url::Parse(base_value.get<std::string>());
    if (!base) return Output{{"failure", true}};
  }
  std::optional<Url> url = Url::Parse(request["input"].get<std::string>(), base ? &*base : nullptr);
  if (!url) return Output{{"failure", true}};
  return Components(*url);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The output is UTF-8 as given; strings that are not (from a "\u" escape
    // of a lone surrogate, already replaced) cannot reach it.
    std::cout << Answer(line).dump(-1, ' ', false, Output::error_handler_t::replace) << '\n';
  }
  return 0;
}
