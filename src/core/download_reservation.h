// Reserving a download's file before the engine writes it: the destination is
// created empty and exclusively (O_CREAT | O_EXCL), so two downloads of one
// name at the same moment, in this process or any other, never share a file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vexmor {

// A file this process created for a download. It stays open while the
// object lives, so that its inode cannot be reused and the file can be told
// apart from any other that later takes its name.
class ReservedFile {
 public:
  ReservedFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ReservedFile(ReservedFile&& other) noexcept;
  ReservedFile& operator=(ReservedFile&& other) noexcept;
  ~ReservedFile();

  const std::string& path() const { return path_; }

  // Removes the file if its path still names it: a file that another program
  // has put there since, or the finished download renamed over it, stays.
  void Release();

 private:
  std::string path_;
  int fd_ = -1;
};

// Why no file could be reserved: the path tried and the errno of its creation.
struct ReservationFailure {
  std::string path;
  int error = 0;
};

// Creates the download's file in `downloads_dir` under the name that
// DownloadDestination gives for `proposed`, taking the next number whenever a
// name exists already (or comes into existence in the meantime). Any other
// failure to create (a missing or read-only folder) ends the search.
std::variant<ReservedFile, ReservationFailure> ReserveDownloadFile(std::string_view proposed,
                                                                   std::string_view downloads_dir);

}  // namespace vexmor
