#include "platform/AccountFolderCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/DesktopEffects.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/MainWindowInputs.h"
#include "platform/QtText.h"

namespace {

// The box text as GBK, or nothing when a character of it has no GBK form.
std::optional<Text> ExactGbk(const QString& text) {
  const std::string utf8 = text.toStdString();
  Text gbk = ToGbk(utf8);
  const auto back = ToUtf8Strict(gbk);
  if (!back || *back != utf8) return std::nullopt;
  return gbk;
}

}  // namespace

QString UnholdableInputMessage() {
  return QStringLiteral("保存位置或QQ号码中含有无法用于文件名的字符，请换一个保存位置。");
}

QString FolderNotCreatedMessage(const QString& folder, const QString& reason) {
  return QStringLiteral("无法创建保存目录：%1\n原因：%2").arg(folder, reason);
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
  if (files::IsFolder(accountFolder)) return true;
  QString reason;
  const auto native = files::NativePath(accountFolder);
  if (!native) {
    reason = QStringLiteral("路径无效");
  } else if (::mkdir(native->c_str(), 0777) == 0 || files::IsFolder(accountFolder)) {
    return true;
  } else {
    reason = QString::fromLocal8Bit(std::strerror(errno));
  }
  Desktop().ShowMessage(window, FolderNotCreatedMessage(ToQString(accountFolder), reason));
  return false;
}
