#include "platform/CacheFolder.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace {

// The program path of a native one: "/home/u/.cache/x" as "\home\u\.cache\x". Nothing when a
// character of it has no GBK form.
std::optional<Text> ProgramPath(const QString& native) {
  const std::string utf8 = QDir::cleanPath(native).toStdString();
  Text gbk = ToGbk(utf8);
  const auto back = ToUtf8Strict(gbk);
  if (!back || *back != utf8) return std::nullopt;
  for (char& c : gbk)
    if (c == '/') c = '\\';  // never a GBK trail byte (those start at 0x40)
  return gbk;
}

}  // namespace

Text ProgramVideoCacheFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  auto folder = base.isEmpty() ? std::nullopt : ProgramPath(base + QStringLiteral("/video-cache"));
  if (!folder) {
    base =
        QDir::tempPath() + QStringLiteral("/qzone-downloader-%1").arg(QString::number(::getuid()));
    folder = ProgramPath(base + QStringLiteral("/video-cache"));
  }
  if (const auto native = files::NativePath(*folder))
    QDir().mkpath(QString::fromStdString(native->string()));
  return *folder;
}
