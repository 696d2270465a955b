#pragma once
// The program's GBK texts at the window boundary.

#include <QString>

#include "text/Text.h"

QString ToQString(std::string_view gbk);
Text FromQString(const QString& s);
// What a user is shown of some GBK bytes that need not be GBK: the characters they hold, and the
// replacement character U+FFFD for each byte that starts no character (0x80, 0xFF, a lead byte
// at the end) and each pair GBK does not define; a byte below 0x80 after a lead byte that pairs
// with nothing shows as itself.
QString ShownText(std::string_view bytes);
