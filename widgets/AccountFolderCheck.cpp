/*
 * Checks a writing job's inputs before it starts: the two boxes must convert to GBK exactly, the
 * account folder must exist or be creatable and be writable, and its lock must be free. Each
 * failed check shows its own message and yields nothing, false or a null lock.
 * ConfirmedAccountFolder chains InputsGiven, the busy warning, ExactAccountFolder and
 * EnsureAccountFolder. ExistingAccountFolder chains InputsGiven, ExactAccountFolder and an
 * existence test.
 */
#include "widgets/AccountFolderCheck.h"

#include <cerrno>

#include "widgets/MainWindowInputs.h"
#include "jobs/AccountLock.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "widgets/DesktopEffects.h"
#include "widgets/QtText.h"

namespace {

// The box text as GBK, or nothing when a character of it has no GBK form (or would come back
// as another one).
std::optional<Text> ExactGbk(const QString& text) {
  // Round trip: UTF-8 to GBK and back, strictly. A character GBK lacks, or one that comes back as
  // another, makes the two UTF-8 texts differ, so the text is refused rather than altered.
  const std::string utf8 = text.toStdString();
  Text gbk = ToGbk(utf8);
  const auto back = ToUtf8Strict(gbk);
  if (!back || *back != utf8) return std::nullopt;
  return gbk;
}

// The system's reason for errno, in words the user knows, with the system's own text behind.
QString SystemReason(int error) {
  // For an errno not listed, words stays empty and the result is only the system's text. ENOSPC,
  // for example, gives 磁盘空间不足 followed by the system's text in full-width brackets.
  QString words;
  switch (error) {
    case ENOENT: words = QStringLiteral("上一级文件夹不存在"); break;
    case ENOTDIR: words = QStringLiteral("路径中有一部分不是文件夹"); break;
    case EACCES:
    case EPERM: words = QStringLiteral("没有写入权限"); break;
    case EEXIST: words = QStringLiteral("已有同名的文件"); break;
    case EROFS: words = QStringLiteral("磁盘是只读的"); break;
    case ENOSPC: words = QStringLiteral("磁盘空间不足"); break;
    case ENAMETOOLONG: words = QStringLiteral("路径太长"); break;
    default: break;
  }
  const QString system = QString::fromStdString(files::SystemErrorText(error));
  return words.isEmpty() ? system : words + QStringLiteral("（") + system + QStringLiteral("）");
}

}  // namespace

QString UnholdableInputMessage() {
  return QStringLiteral("保存位置或QQ号码中含有无法用于文件名的字符，请换一个保存位置。");
}

QString FolderNotCreatedMessage(const QString& folder, const QString& reason) {
  return QStringLiteral("无法创建保存目录：%1\n原因：%2").arg(folder, reason);
}

QString FolderNotWritableMessage(const QString& folder, const QString& reason) {
  return QStringLiteral("无法写入保存目录：%1\n原因：%2").arg(folder, reason);
}

// Both boxes are converted before either is judged, so one message covers a bad character in
// either or both.
std::optional<Text> ExactAccountFolder(const WindowControls& c) {
  const auto saveRoot = ExactGbk(SaveRootBoxText(c));
  const auto qq = ExactGbk(QqBoxText(c));
  if (!saveRoot || !qq) {
    Desktop().ShowMessage(c.window, UnholdableInputMessage());
    return std::nullopt;
  }
  return AccountFolder(*saveRoot, *qq);
}

std::shared_ptr<FileLock> HoldAccountFolder(QWidget* parent, const Text& accountFolder) {
  // A lock object is returned either way; Held tells whether this process got it. For the refusal
  // text the folder is turned from GBK into UTF-8.
  std::shared_ptr<FileLock> lock = LockAccountFolder(accountFolder);
  if (lock->Held()) return lock;
  const std::string shown = ToQString(accountFolder).toStdString();
  Desktop().ShowMessage(parent, QString::fromStdString(AccountLockRefusal(shown, *lock)));
  return nullptr;
}

bool EnsureAccountFolder(QWidget* parent, const Text& accountFolder) {
  const QString shown = ToQString(accountFolder);
  // A path the platform layer cannot express natively is refused before any creation is tried,
  // with a fixed reason in place of an errno.
  if (!files::NativePath(accountFolder)) {
    Desktop().ShowMessage(parent, FolderNotCreatedMessage(shown, QStringLiteral("路径无效")));
    return false;
  }
  const files::FolderCheck check = files::MakeWritableFolder(accountFolder);
  switch (check.problem) {
    case files::FolderCheck::Problem::None: return true;
    case files::FolderCheck::Problem::NotCreated:
      Desktop().ShowMessage(parent, FolderNotCreatedMessage(shown, SystemReason(check.error)));
      return false;
    case files::FolderCheck::Problem::NotWritable:
      Desktop().ShowMessage(parent, FolderNotWritableMessage(shown, SystemReason(check.error)));
      return false;
  }
  // Reached only when check.problem holds a value outside the three enumerators.
  return false;
}

bool InputsGiven(const WindowControls& c) {
  if (!SaveRootBoxText(c).isEmpty() && !QqBoxText(c).isEmpty()) return true;
  Desktop().ShowMessage(c.window, QStringLiteral("请先输入QQ号码并选择保存位置"));
  return false;
}

std::optional<Text> ConfirmedAccountFolder(const WindowControls& c) {
  if (!InputsGiven(c)) return std::nullopt;
  // The warning comes before the folder checks, so the user has closed it even when a later check
  // then fails.
  Desktop().ShowMessage(
      c.window, QStringLiteral("点击确定开始下载日志，日志中图片过多或过大，可能造成软件假死，"
                               "请耐心等待下载完成的提示即可，无需结束进程。"));
  // Checked once, before anything is fetched: a folder that cannot be made is told, not ignored.
  std::optional<Text> folder = ExactAccountFolder(c);
  if (!folder || !EnsureAccountFolder(c.window, *folder)) return std::nullopt;
  return folder;
}

std::optional<Text> ExistingAccountFolder(const WindowControls& c, const QString& notThere) {
  if (!InputsGiven(c)) return std::nullopt;
  std::optional<Text> folder = ExactAccountFolder(c);
  if (!folder) return std::nullopt;
  // Nothing is created on this path: a job that reads what a download saved stops when the folder
  // is missing.
  if (!files::Exists(*folder)) {
    Desktop().ShowMessage(c.window, notThere);
    return std::nullopt;
  }
  return folder;
}
