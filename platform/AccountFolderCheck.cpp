/*
 * Turns the window's save-location and QQ boxes into the account folder path and readies it for a
 * job, with a message to the user at each failure. ConfirmedAccountFolder checks that both boxes
 * are filled, shows a notice, and requires both texts to survive a GBK round trip. It then creates
 * the folder one level deep and checks that it can be written into. ExistingAccountFolder makes
 * the same input checks but only requires that the folder already exists.
 */
#include "platform/AccountFolderCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/DesktopEffects.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/MainWindowInputs.h"
#include "platform/QtText.h"

namespace {

// The box text as GBK, or nothing when a character of it has no GBK form (or would come back
// as another one).
std::optional<Text> ExactGbk(const QString& text) {
  const std::string utf8 = text.toStdString();
  Text gbk = ToGbk(utf8);
  const auto back = ToUtf8Strict(gbk);
  // The strict reverse conversion must give back the very same UTF-8 text. A character with no GBK
  // form comes back changed or not at all, and the text is refused.
  if (!back || *back != utf8) return std::nullopt;
  return gbk;
}

// The system's reason for errno, in words the user knows, with the system's own text behind.
QString SystemReason(int error) {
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
  const QString system = QString::fromLocal8Bit(std::strerror(error));
  // An errno without words of its own gets the system's text alone.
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

std::optional<Text> ExactAccountFolder(QWidget* window) {
  const auto saveRoot = ExactGbk(SaveRootBoxText(window));
  const auto qq = ExactGbk(QqBoxText(window));
  if (!saveRoot || !qq) {
    Desktop().ShowMessage(window, UnholdableInputMessage());
    return std::nullopt;
  }
  return AccountFolder(*saveRoot, *qq);
}

bool EnsureAccountFolder(QWidget* window, const Text& accountFolder) {
  const QString shown = ToQString(accountFolder);
  const auto native = files::NativePath(accountFolder);
  // A folder with no native path is reported as not created, with a fixed reason.
  if (!native) {
    Desktop().ShowMessage(window, FolderNotCreatedMessage(shown, QStringLiteral("路径无效")));
    return false;
  }
  if (!files::IsFolder(accountFolder)) {
    // One level, as every folder of the program is made.
    const int made = ::mkdir(native->c_str(), 0777);
    // errno is kept at once, since the IsFolder check below may overwrite it.
    const int error = errno;
    if (made != 0 && !files::IsFolder(accountFolder)) {  // another may have made it meanwhile
      Desktop().ShowMessage(window, FolderNotCreatedMessage(shown, SystemReason(error)));
      return false;
    }
  }
  // Entries can be made in a folder only with both write and search permission, hence W_OK and
  // X_OK together.
  if (::access(native->c_str(), W_OK | X_OK) != 0) {
    Desktop().ShowMessage(window, FolderNotWritableMessage(shown, SystemReason(errno)));
    return false;
  }
  return true;
}

bool InputsGiven(QWidget* window) {
  // Only emptiness is checked here; whether the texts fit GBK is checked later.
  if (!SaveRootBoxText(window).isEmpty() && !QqBoxText(window).isEmpty()) return true;
  Desktop().ShowMessage(window, QStringLiteral("请先输入QQ号码并选择保存位置"));
  return false;
}

std::optional<Text> ConfirmedAccountFolder(QWidget* window) {
  if (!InputsGiven(window)) return std::nullopt;
  // The notice comes before the folder checks, so it shows even when those checks then fail.
  Desktop().ShowMessage(
      window, QStringLiteral("点击确定开始下载日志，日志中图片过多或过大，可能造成软件假死，"
                             "请耐心等待下载完成的提示即可，无需结束进程。"));
  // Checked once, before anything is fetched: a folder that cannot be made is told, not ignored.
  std::optional<Text> folder = ExactAccountFolder(window);
  if (!folder || !EnsureAccountFolder(window, *folder)) return std::nullopt;
  return folder;
}

std::optional<Text> ExistingAccountFolder(QWidget* window, const QString& notThere) {
  if (!InputsGiven(window)) return std::nullopt;
  std::optional<Text> folder = ExactAccountFolder(window);
  if (!folder) return std::nullopt;
  // Nothing is created here; the caller's message is shown when the path does not exist.
  if (!files::Exists(*folder)) {
    Desktop().ShowMessage(window, notThere);
    return std::nullopt;
  }
  return folder;
}
