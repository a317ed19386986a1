/*
 * Tries to create the folder first and inspects what is there only when mkdir finds the name
 * taken. The mode decision is kept apart from the system calls, and an empty result means success.
 */
#include "core/storage/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vexmor {
namespace {

constexpr mode_t UserOnly = S_IRWXU;

// Takes the error number by value, so building the message cannot overwrite the errno being
// reported.
Problem SystemProblem(std::string_view step, const std::filesystem::path& folder, int error) {
  return Problem{std::string(step) + " " + folder.string() + ": " + std::strerror(error)};
}

}  // namespace

std::optional<mode_t> PrivateFolderMode(mode_t mode) {
  // Only group and other bits count: 0755 leaves 0055 and yields 0700, while 0500 yields nullopt
  // and stays without owner write.
  if ((mode & (S_IRWXG | S_IRWXO)) == 0) return std::nullopt;
  return UserOnly;
}

std::optional<Problem> MakePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (error)
    return Problem{"cannot create " + folder.parent_path().string() + ": " + error.message()};
  // Created 0700 whatever the umask leaves; an existing one is looked at.
  if (::mkdir(folder.c_str(), UserOnly) == 0) {
    if (::chmod(folder.c_str(), UserOnly) != 0)
      return SystemProblem("cannot protect", folder, errno);
    return std::nullopt;
  }
  // EEXIST also covers files and links, even dangling ones, so the type is checked next.
  if (errno != EEXIST) return SystemProblem("cannot create", folder, errno);
  struct stat status {};
  // A link in the folder's place is not the shell's folder: left alone.
  if (::lstat(folder.c_str(), &status) != 0) return SystemProblem("cannot look at", folder, errno);
  if (!S_ISDIR(status.st_mode)) return Problem{folder.string() + " is not a folder"};
  if (const auto mode = PrivateFolderMode(status.st_mode & 07777)) {
    if (::chmod(folder.c_str(), *mode) != 0) return SystemProblem("cannot protect", folder, errno);
  }
  return std::nullopt;
}

}  // namespace vexmor
