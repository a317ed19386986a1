/*
 * Builds the new content under a temporary name and puts it in place with a single rename, so the
 * old file is untouched until the new one is complete. ReplaceFile runs write, fsync, close and
 * rename in that order, skipping what a failure makes pointless. The first failure is the one
 * reported.
 */
#include "core/storage/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vexmor {
namespace {

std::string SystemProblem(std::string_view step, int error) {
  return std::string(step) + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part of the bytes: after 4096 of 10000, the next round offers the
    // remaining 5904.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; the new content is whole either way.
void FlushDirectory(const std::filesystem::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<Problem> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path directory = file.parent_path();
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Problem{"cannot create " + directory.string() + ": " + error.message()};

  // mkostemp creates the file with mode 0600.
  std::string temporary = (directory / (file.filename().string() + ".XXXXXX")).string();
  // Fills in the XXXXXX in place, so `temporary` holds the real name for the rename and the
  // unlink.
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Problem{SystemProblem("cannot create a file in " + directory.string(), errno)};

  const char* failed_step = nullptr;
  if (!WriteAll(fd, bytes)) {
    failed_step = "cannot write ";
  } else if (::fsync(fd) != 0) {
    failed_step = "cannot flush ";
  }
  // Kept at once, since the close and the unlink below may change errno.
  int saved_errno = errno;
  // Closes even after a failure, so the descriptor is not leaked.
  if (::close(fd) != 0 && !failed_step) {
    failed_step = "cannot close ";
    saved_errno = errno;
  }
  if (!failed_step && ::rename(temporary.c_str(), file.c_str()) != 0) {
    failed_step = "cannot replace the file with ";
    saved_errno = errno;
  }
  if (failed_step) {
    ::unlink(temporary.c_str());
    return Problem{SystemProblem(failed_step + temporary, saved_errno)};
  }
  FlushDirectory(directory);
  return std::nullopt;
}

}  // namespace vexmor
