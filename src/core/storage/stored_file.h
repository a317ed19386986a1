// A file the shell keeps between runs (its preferences, the window state) and
// what the read at start leaves for the writes that follow. A file that
// exists but cannot be read is never written over: it may hold what the user
// cannot afford to lose, and the shell works from its defaults for the run. A
// file that was read but cannot be used is moved aside under a name that says
// why, and only then replaced.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/storage/replace_file.h"

namespace vexmor {

class StoredFile {
 public:
  explicit StoredFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  struct Missing {};
  // The file's whole content, Missing when there is no such file, or the
  // problem. A file that exists but cannot be opened or read, or is not a
  // regular file, is kept out of every later write; one larger than
  // MaxStoredFileBytes is not read and is set aside as "too-large".
  std::variant<std::string, Missing, Problem> Read();

  // The content read cannot be used: the next write first moves the file to
  // "<name>.unusable-<reason>-<UTC time>", `reason` being a short lower-case
  // word such as "not-json".
  void SetAside(std::string_view reason);

  // Replaces the file with `bytes` (core/storage/replace_file.h), first moving it
  // aside when it was found unusable; never over a file kept out, and never
  // over an earlier file set aside. `now` names the file set aside.
  std::optional<Problem> Write(std::string_view bytes, std::chrono::system_clock::time_point now =
                                                           std::chrono::system_clock::now());

 private:
  enum class Standing { Replace, KeepOut, SetAside };

  std::filesystem::path path_;
  Standing standing_ = Standing::Replace;
  std::string aside_reason_;
};

// `text` as a JSON string, quoted and escaped, with bytes that are not UTF-8
// replaced: how the stored files write a name and how their problems quote one.
std::string JsonString(std::string_view text);

// The name a file found unusable is moved to, beside it.
std::filesystem::path SetAsidePath(const std::filesystem::path& file, std::string_view reason,
                                   std::chrono::system_clock::time_point now);

}  // namespace vexmor
