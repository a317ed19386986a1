// Reserving a download's file before the engine writes it: the destination is
// created empty and exclusively (O_CREAT | O_EXCL), so two downloads of one
// name at the same moment, in this process or any other, never share a file.
// The engine writes into a private folder of its own beside it (mode 0700,
// made by the shell), so whatever lies in the Downloads folder, nothing is
// written through it and no file there is replaced; the finished file is
// moved in under the reserved name without replacing anything.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/file_descriptor.h"

namespace vexmor {

// A file this process created for a download, and the private folder in
// which the engine writes it. The file stays open while the object lives, so
// that its inode cannot be reused and the file can be told apart from any
// other that later takes its name. The private folder goes with the object.
class ReservedFile {
 public:
  ReservedFile(std::string path, int fd, std::string private_dir)
      : path_(std::move(path)), file_(fd), private_dir_(std::move(private_dir)) {}
  ReservedFile(ReservedFile&& other) noexcept;
  ReservedFile& operator=(ReservedFile&& other) noexcept;
  ~ReservedFile();

  // The reserved name in the Downloads folder.
  const std::string& path() const { return path_; }
  // Where the engine writes: the reserved name's last component in the
  // private folder.
  std::string engine_path() const;

  // The engine's finished file moved in under the reserved name, or under
  // the next free one should another file have taken it meanwhile; never
  // over an existing file. Gives the path it landed at, or the errno of the
  // move that failed (the file is then removed with the private folder).
  std::variant<std::string, int> Land();

  // The download ended without its file: the reserved file is removed if its
  // path still names it (a file that another program has put there since
  // stays), and so is the private folder with what the engine left in it.
  void Release();

 private:
  void ReleaseName();
  void RemovePrivateDir();

  std::string path_;
  FileDescriptor file_;
  std::string private_dir_;
};

// Why no file could be reserved: the path tried and the errno of its creation.
struct ReservationFailure {
  std::string path;
  int error = 0;
};

// Creates the download's file in `downloads_dir` under the name that
// DownloadDestination gives for `proposed`, taking the next number whenever a
// name exists already (or comes into existence in the meantime), and the
// engine's private folder beside it. Any other failure to create (a missing
// or read-only folder) ends the search.
std::variant<ReservedFile, ReservationFailure> ReserveDownloadFile(std::string_view proposed,
                                                                   std::string_view downloads_dir);

}  // namespace vexmor
