#pragma once
// A lock held on a file for as long as this process keeps it: the system's own lock (flock), which
// the system lets go when the process ends however it ends, so a crash or a kill never leaves a
// stale lock behind. The holder writes its process number into the file, so that a process that
// is refused can say which process holds it.

#include "text/Text.h"

class FileLock {
 public:
  // Takes the lock on the file at path (GBK, made when missing) without waiting.
  explicit FileLock(const Text& path);
  ~FileLock();  // lets it go
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Not held because another process holds it: that process's number as it wrote it (0 when it
  // has not yet written one).
  bool HeldByOther() const { return heldByOther_; }
  long long HolderPid() const { return holder_; }
  // Not held for another reason: the system's error number (see files::SystemErrorText).
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  bool heldByOther_ = false;
  long long holder_ = 0;
  int error_ = 0;
};
