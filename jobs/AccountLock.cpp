/*
 * Names the lock file kept in an account folder, takes that lock through FileLock, and turns a
 * refused lock into a one-line UTF-8 message.
 */
#include "jobs/AccountLock.h"

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

Text AccountLockName() { return ToGbk("QQ空间下载器.lock"); }

Text AccountLockPath(const Text& accountFolder) { return accountFolder + "\\" + AccountLockName(); }

std::unique_ptr<FileLock> LockAccountFolder(const Text& accountFolder) {
  return std::make_unique<FileLock>(AccountLockPath(accountFolder));
}

// A lock held by another process names that process's id, or says it is unknown when HolderPid is
// zero or less; any other refusal gives the system's text for lock.Error().
std::string AccountLockRefusal(const std::string& shownFolder, const FileLock& lock) {
  if (lock.HeldByOther())
    return "账号目录 " + shownFolder + " 正由另一个进程（进程号 " +
           (lock.HolderPid() > 0 ? std::to_string(lock.HolderPid()) : std::string("未知")) +
           "）写入，请等它结束后再运行";
  return "无法锁定账号目录 " + shownFolder + "：" + files::SystemErrorText(lock.Error());
}
