#include "jobs/AccountLock.h"

#include "platform/Gbk.h"

Text AccountLockName() { return ToGbk("QQ空间下载器.lock"); }

Text AccountLockPath(const Text& accountFolder) { return accountFolder + "\\" + AccountLockName(); }

std::unique_ptr<FileLock> LockAccountFolder(const Text& accountFolder) {
  return std::make_unique<FileLock>(AccountLockPath(accountFolder));
}
