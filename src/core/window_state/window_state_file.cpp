/*
 * Translates between the window-state JSON text and a GeometryMap, and connects that to a
 * StoredFile. Reading is event driven: the JSON parser calls StateFileReader, which fills one
 * record at a time and stops at the first broken rule. Writing builds the text by hand. Both
 * directions use the same Members table, so names, order and types stay in step. The wording of a
 * rejection matters, since its first words choose the name under which a bad file is set aside.
 */
#include "core/window_state/window_state_file.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/product.h"
#include "core/settings.h"

namespace vexmor {
namespace {

using Json = nlohmann::json;

// The record's members in the file's order, each with the field it fills.
struct Member {
  std::string_view name;
  // One member pointer alternative per value type; visiting it lets Store and FormatWindowState
  // choose the conversion from the field itself.
  std::variant<std::uint32_t SavedGeometry::*, std::int32_t SavedGeometry::*, bool SavedGeometry::*>
      field;
};

// A row's position is also its index in seen_, and sets the order in which members are written.
constexpr std::array<Member, 10> Members = {{
    {"width", &SavedGeometry::width},
    {"height", &SavedGeometry::height},
    {"x", &SavedGeometry::x},
    {"y", &SavedGeometry::y},
    {"prev_x", &SavedGeometry::prev_x},
    {"prev_y", &SavedGeometry::prev_y},
    {"maximized", &SavedGeometry::maximized},
    {"visible", &SavedGeometry::visible},
    {"decorated", &SavedGeometry::decorated},
    {"fullscreen", &SavedGeometry::fullscreen},
}};

constexpr std::size_t NoMember = Members.size();

std::size_t MemberIndex(std::string_view name) {
  for (std::size_t i = 0; i < Members.size(); ++i) {
    if (Members[i].name == name) return i;
  }
  return NoMember;
}

// Builds the map while the parser walks the document, so that it sees what a
// parsed tree would hide: a member given twice.
class StateFileReader {
 public:
  GeometryMap map;
  std::optional<Problem> problem;

  bool null() { return Scalar("null"); }
  bool boolean(bool value) { return Scalar(value); }
  bool number_integer(Json::number_integer_t value) { return Scalar(std::int64_t{value}); }
  bool number_unsigned(Json::number_unsigned_t value) { return Scalar(std::uint64_t{value}); }
  // Whatever the parser reads as floating point lands here, so 800.0 is refused for width although
  // its value is whole.
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar("a fraction"); }
  bool string(Json::string_t&) { return Scalar("a string"); }
  bool binary(Json::binary_t&) { return Scalar("binary"); }

  bool start_object(std::size_t) {
    // Inside an ignored value only the depth is counted, so its keys and values can't touch the
    // record.
    if (skipping_ > 0) return ++skipping_, true;
    switch (level_) {
      case Level::Document:
        level_ = Level::Map;
        return true;
      case Level::Map:
        level_ = Level::Record;
        // Both resets are needed: without them a record lacking x would pass with the x of the
        // record before it.
        record_ = {};
        seen_ = {};
        return true;
      case Level::Record:
        return StartNested("an object");
    }
    return true;
  }

  bool end_object() {
    if (skipping_ > 0) return --skipping_, true;
    if (level_ == Level::Map) {
      level_ = Level::Document;
      return true;
    }
    for (std::size_t i = 0; i < Members.size(); ++i) {
      if (!seen_[i]) return Reject("member " + JsonString(Members[i].name) + " is missing");
    }
    // A repeated label overwrites here, after its later record has passed the same checks.
    map.insert_or_assign(label_, record_);
    level_ = Level::Map;
    return true;
  }

  bool start_array(std::size_t) {
    if (skipping_ > 0) return ++skipping_, true;
    if (level_ == Level::Record) return StartNested("an array");
    return Scalar("an array");
  }

  bool end_array() {
    // No guard is needed: an array either raises skipping_ when it starts or is rejected, which
    // ends the parse.
    --skipping_;
    return true;
  }

  bool key(Json::string_t& name) {
    if (skipping_ > 0) return true;
    if (level_ == Level::Map) {
      label_ = name;
      return true;
    }
    member_ = MemberIndex(name);
    if (member_ == NoMember) return true;
    if (seen_[member_]) return Reject("member " + JsonString(name) + " is repeated");
    seen_[member_] = true;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // ReadWindowStateFile looks for this prefix to tell broken JSON from a broken rule, so the two
    // must change together.
    problem = Problem{std::string("not JSON: ") + error.what()};
    return false;
  }

 private:
  enum class Level { Document, Map, Record };
  using Value = std::variant<const char*, bool, std::int64_t, std::uint64_t>;

  // An object or array inside a record: skipped for an unknown member.
  bool StartNested(const char* kind) {
    // A known member takes no object or array, so Scalar passes the kind on to Store, which
    // refuses it.
    if (member_ != NoMember) return Scalar(kind);
    skipping_ = 1;
    return true;
  }

  bool Scalar(Value value) {
    if (skipping_ > 0) return true;
    switch (level_) {
      case Level::Document:
        return Reject("the document is not an object");
      case Level::Map:
        return Reject("it is not an object");
      case Level::Record:
        return member_ == NoMember || Store(value);
    }
    return true;
  }

  // Two nested visits pair the field's type with the given value's type. For width, 800 is stored,
  // -1 is out of range because the field is unsigned, and true is not an integer.
  bool Store(const Value& value) {
    return std::visit(
        [&](auto field) {
          using Field = std::remove_reference_t<decltype(record_.*field)>;
          if constexpr (std::is_same_v<Field, bool>) {
            if (const bool* flag = std::get_if<bool>(&value)) return record_.*field = *flag, true;
            return Reject("member " + JsonString(Members[member_].name) + " is not true or false");
          } else {
            return std::visit(
                [&](auto given) {
                  if constexpr (std::is_integral_v<decltype(given)> &&
                                !std::is_same_v<decltype(given), bool>) {
                    if (std::in_range<Field>(given)) {
                      return record_.*field = static_cast<Field>(given), true;
                    }
                    return Reject("member " + JsonString(Members[member_].name) +
                                  " is out of range");
                  }
                  return Reject("member " + JsonString(Members[member_].name) +
                                " is not an integer");
                },
                value);
          }
        },
        Members[member_].field);
  }

  // The label is left out until the top-level object is open. Returning false makes the parser
  // stop.
  bool Reject(const std::string& what) {
    problem =
        Problem{level_ == Level::Document ? what : "record " + JsonString(label_) + ": " + what};
    return false;
  }

  Level level_ = Level::Document;
  // Depth of open containers inside an ignored member; at 0 events count again. For [[1]] it goes
  // 1, 2, 1, 0.
  int skipping_ = 0;
  std::string label_;
  SavedGeometry record_;
  std::array<bool, Members.size()> seen_{};
  std::size_t member_ = NoMember;
};

}  // namespace

std::filesystem::path WindowStateFilePath(const std::filesystem::path& config_directory) {
  return config_directory / Identifier / WindowStateFileName;
}

std::variant<GeometryMap, Problem> ParseWindowState(std::string_view text) {
  StateFileReader reader;
  // The result can be ignored because every callback that returns false has also set
  // reader.problem.
  Json::sax_parse(text, &reader);
  if (reader.problem) return *std::move(reader.problem);
  return std::move(reader.map);
}

std::string FormatWindowState(const GeometryMap& map) {
  // The code below would put a line break between the braces of an empty map.
  if (map.empty()) return "{}";
  std::string out = "{";
  const char* separator = "\n";
  for (const auto& entry : map) {
    const SavedGeometry& record = entry.second;
    out += separator;
    out += "  " + JsonString(entry.first) + ": {\n";
    for (std::size_t i = 0; i < Members.size(); ++i) {
      out += "    " + JsonString(Members[i].name) + ": ";
      std::visit(
          [&](auto field) {
            if constexpr (std::is_same_v<decltype(record.*field), const bool&>) {
              out += record.*field ? "true" : "false";
            } else {
              out += std::to_string(record.*field);
            }
          },
          Members[i].field);
      out += i + 1 < Members.size() ? ",\n" : "\n";
    }
    out += "  }";
    separator = ",\n";
  }
  out += "\n}";
  return out;
}

std::variant<GeometryMap, Problem> ReadWindowStateFile(StoredFile& file) {
  auto text = file.Read();
  // A file that could not be read is reported but not set aside, as its content was never judged.
  if (auto* problem = std::get_if<Problem>(&text)) return Problem{problem->what};
  if (std::holds_alternative<StoredFile::Missing>(text)) {
    return Problem{"cannot open " + file.path().string() + ": no such file"};
  }
  auto parsed = ParseWindowState(std::get<std::string>(text));
  if (const auto* problem = std::get_if<Problem>(&parsed)) {
    file.SetAside(problem->what.starts_with("not JSON") ? StateFileNotJson : StateFileRejected);
  }
  return parsed;
}

std::optional<Problem> WriteWindowStateFile(StoredFile& file, const GeometryMap& map) {
  if (auto problem = file.Write(FormatWindowState(map))) return Problem{problem->what};
  return std::nullopt;
}

}  // namespace vexmor
