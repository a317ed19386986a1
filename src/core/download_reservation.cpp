#include "core/download_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/download_destination.h"

namespace vexmor {

std::variant<ReservedFile, ReservationFailure> ReserveDownloadFile(std::string_view proposed,
                                                                   std::string_view downloads_dir) {
  std::optional<ReservedFile> reserved;
  std::optional<ReservationFailure> failure;
  // The naming rule asks whether each candidate is taken; creating it is the
  // answer, so no other creator can slip in between the question and the use.
  const auto taken = [&](const std::string& path) {
    // A symbolic link at the name counts as taken and is never followed.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return true;
      failure = ReservationFailure{path, errno};
      return false;
    }
    reserved.emplace(path, fd);
    return false;
  };
  DownloadDestination(proposed, downloads_dir, taken);
  if (reserved) return std::move(*reserved);
  return failure.value_or(ReservationFailure{std::string(downloads_dir), ENOENT});
}

ReservedFile::ReservedFile(ReservedFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

ReservedFile& ReservedFile::operator=(ReservedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ReservedFile::~ReservedFile() {
  if (fd_ >= 0) close(fd_);
}

void ReservedFile::Release() {
  if (fd_ < 0) return;
  struct stat reserved {};
  struct stat named {};
  if (fstat(fd_, &reserved) == 0 && lstat(path_.c_str(), &named) == 0 &&
      reserved.st_dev == named.st_dev && reserved.st_ino == named.st_ino)
    unlink(path_.c_str());
  close(std::exchange(fd_, -1));
}

}  // namespace vexmor
