#include "core/storage/stored_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "core/file_descriptor.h"
#include "core/settings.h"

namespace vexmor {
namespace {

// Further names tried when an earlier file set aside in the same second holds
// the first one.
constexpr int MaxAsideAttempts = 100;

std::string SystemProblem(std::string_view step, const std::filesystem::path& file, int error) {
  return std::string(step) + " " + file.string() + ": " + std::strerror(error);
}

}  // namespace

std::string JsonString(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::filesystem::path SetAsidePath(const std::filesystem::path& file, std::string_view reason,
                                   std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::filesystem::path aside = file;
  aside += ".unusable-" + std::string(reason) + "-" + stamp;
  return aside;
}

std::variant<std::string, StoredFile::Missing, Problem> StoredFile::Read() {
  // Opened without blocking, so that a pipe in the file's place cannot stall
  // the caller.
  const FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // ENOTDIR: a folder on the way is a file, so there is no file to keep.
  if (file.fd() < 0 && (errno == ENOENT || errno == ENOTDIR)) return Missing{};
  standing_ = Standing::KeepOut;  // until the file has been read whole
  if (file.fd() < 0) return Problem{SystemProblem("cannot open", path_, errno)};
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Problem{"cannot read " + path_.string() + ": not a regular file"};
  }
  if (static_cast<std::uintmax_t>(status.st_size) > MaxStoredFileBytes) {
    SetAside("too-large");
    return Problem{path_.string() + " is larger than " + std::to_string(MaxStoredFileBytes) +
                   " bytes"};
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Problem{SystemProblem("cannot read", path_, errno)};
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > MaxStoredFileBytes) {  // it grew while being read
      SetAside("too-large");
      return Problem{path_.string() + " is larger than " + std::to_string(MaxStoredFileBytes) +
                     " bytes"};
    }
  }
  standing_ = Standing::Replace;
  return text;
}

void StoredFile::SetAside(std::string_view reason) {
  standing_ = Standing::SetAside;
  aside_reason_ = reason;
}

std::optional<Problem> StoredFile::Write(std::string_view bytes,
                                         std::chrono::system_clock::time_point now) {
  if (standing_ == Standing::KeepOut) {
    return Problem{"not written: " + path_.string() + " exists but could not be read"};
  }
  if (standing_ == Standing::SetAside) {
    const std::filesystem::path first = SetAsidePath(path_, aside_reason_, now);
    int error = EEXIST;
    for (int attempt = 1; attempt <= MaxAsideAttempts && error == EEXIST; ++attempt) {
      std::filesystem::path aside = first;
      if (attempt > 1) aside += "-" + std::to_string(attempt);
      error = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0
                  ? 0
                  : errno;
    }
    // Gone meanwhile: there is nothing left to keep.
    if (error != 0 && error != ENOENT) {
      return Problem{SystemProblem("not written: cannot move aside", path_, error)};
    }
    standing_ = Standing::Replace;
  }
  return ReplaceFile(path_, bytes);
}

}  // namespace vexmor
