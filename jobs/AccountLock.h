#pragma once
// The account folder's lock: whoever writes an account folder holds it for as long as it runs, so
// two processes never write one folder at once. It is the system's lock on a file beside the
// catalogue, let go when the holder ends however it ends: a crash leaves no stale lock.

#include <memory>
#include <string>

#include "platform/FileLock.h"
#include "text/Text.h"

// The lock file's name (GBK) and its path in an account folder.
Text AccountLockName();
Text AccountLockPath(const Text& accountFolder);

// Takes the lock of an existing account folder without waiting; see FileLock for a refusal.
std::unique_ptr<FileLock> LockAccountFolder(const Text& accountFolder);

// Why the lock of the folder shown as shownFolder (UTF-8) was not taken, in one line (UTF-8):
// the process that holds it, or the system's reason.
std::string AccountLockRefusal(const std::string& shownFolder, const FileLock& lock);
