/*
 * Keeps one owner for a descriptor: releasing leaves -1 behind, which closing skips, so a
 * moved-from object closes nothing.
 */
#include "core/file_descriptor.h"

#include <unistd.h>

namespace vexmor {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test, a self-move would close the descriptor and keep -1.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vexmor
