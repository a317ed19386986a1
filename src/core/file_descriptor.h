// An owned file descriptor (a file, a socket), closed when dropped. Closing
// never shuts a connection down first.
#pragma once

namespace vexmor {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int fd() const { return fd_; }
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace vexmor
