#include "widgets/QtText.h"

#include <optional>
#include <string>

#include "platform/Gbk.h"

QString ToQString(std::string_view gbk) { return QString::fromStdString(ToUtf8(gbk)); }

Text FromQString(const QString& s) { return ToGbk(s.toStdString()); }

QString ShownText(std::string_view bytes) {
  if (auto utf8 = ToUtf8Strict(bytes)) return QString::fromStdString(*utf8);
  QString shown;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      shown += QChar(b);
      ++i;
      continue;
    }
    const bool lead = b != 0x80 && b != 0xFF;
    const bool pairs = lead && i + 1 < bytes.size();
    const std::optional<std::string> character =
        pairs ? ToUtf8Strict(bytes.substr(i, 2)) : std::nullopt;
    shown += character ? QString::fromStdString(*character) : QString(QChar::ReplacementCharacter);
    // A pair GBK does not define is one unknown character; a byte below 0x80 after a lead byte is
    // a character of its own.
    i += character || (pairs && static_cast<unsigned char>(bytes[i + 1]) >= 0x80) ? 2 : 1;
  }
  return shown;
}
