#include "core/downloads/download_reservation.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/downloads/download_destination.h"

namespace vexmor {
namespace {

// The private folders' names: hidden, and never a name a download is given,
// since mkdtemp creates them exclusively.
constexpr char PrivateDirPattern[] = "/.vexmor-download-XXXXXX";

std::string LastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Moves `from` to `to` unless `to` exists (then EEXIST): renameat2 with
// RENAME_NOREPLACE, or a hard link and an unlink where the file system has
// no such rename. Gives 0 or the errno.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

std::variant<ReservedFile, ReservationFailure> ReserveDownloadFile(std::string_view proposed,
                                                                   std::string_view downloads_dir) {
  std::optional<std::pair<std::string, int>> reserved;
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
  if (!reserved) return failure.value_or(ReservationFailure{std::string(downloads_dir), ENOENT});

  std::string private_dir = Parent(reserved->first) + PrivateDirPattern;
  if (!mkdtemp(private_dir.data())) {
    const int error = errno;
    ReservedFile(reserved->first, reserved->second, {}).Release();
    return ReservationFailure{private_dir, error};
  }
  return ReservedFile(reserved->first, reserved->second, private_dir);
}

ReservedFile::ReservedFile(ReservedFile&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::move(other.file_)),
      private_dir_(std::exchange(other.private_dir_, {})) {}

ReservedFile& ReservedFile::operator=(ReservedFile&& other) noexcept {
  if (this != &other) {
    RemovePrivateDir();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
    private_dir_ = std::exchange(other.private_dir_, {});
  }
  return *this;
}

ReservedFile::~ReservedFile() { RemovePrivateDir(); }

std::string ReservedFile::engine_path() const { return private_dir_ + "/" + LastComponent(path_); }

std::variant<std::string, int> ReservedFile::Land() {
  const std::string from = engine_path();
  // The reserved file only held the name; the finished file takes its place.
  ReleaseName();
  int error = MoveWithoutReplacing(from, path_);
  std::string landed = path_;
  if (error == EEXIST) {
    // Another file took the name after it was released: the next free one.
    const auto taken = [&](const std::string& candidate) {
      error = MoveWithoutReplacing(from, candidate);
      landed = candidate;
      return error == EEXIST;
    };
    DownloadDestination(LastComponent(path_), Parent(path_), taken);
  }
  RemovePrivateDir();
  if (error != 0) return error;
  return landed;
}

void ReservedFile::Release() {
  ReleaseName();
  RemovePrivateDir();
}

void ReservedFile::ReleaseName() {
  if (file_.fd() < 0) return;
  struct stat reserved {};
  struct stat named {};
  if (fstat(file_.fd(), &reserved) == 0 && lstat(path_.c_str(), &named) == 0 &&
      reserved.st_dev == named.st_dev && reserved.st_ino == named.st_ino)
    unlink(path_.c_str());
  file_.Close();
}

void ReservedFile::RemovePrivateDir() {
  if (private_dir_.empty()) return;
  // Only the engine writes here: its partial file, a backup of it, the
  // finished file of a download that did not land.
  if (DIR* dir = opendir(private_dir_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
  }
  rmdir(private_dir_.c_str());
  private_dir_.clear();
}

}  // namespace vexmor
