#pragma once
// Byte sequences that are not GBK, as a list cell may be given them (an album id, an address
// with a stray byte), and what the user is shown of each.

#include <QString>

#include "text/Text.h"

struct NotGbkCell {
  const char* name;
  Text bytes;
  QString shown;
};

inline const NotGbkCell kNotGbkCells[] = {
    {"a lone lead byte at the end", "id\x81", QStringLiteral("id\uFFFD")},
    {"0x80, a one-byte euro sign to the converter",
     "a\x80"
     "b",
     QStringLiteral("a\uFFFDb")},
    {"0xFF", "\xFF", QStringLiteral("\uFFFD")},
    {"a pair GBK does not define", "\xA2\xA0", QStringLiteral("\uFFFD")},
    {"a lead byte before a byte that cannot follow it",
     "\x81"
     "0",
     QStringLiteral("\uFFFD0")},
    {"a zero-free mix",
     "V1\x80"
     "A\xD7\xFA\xFF"
     "Z\xA1\xA1\xC4\xDA",
     QStringLiteral("V1\uFFFDA\uFFFD\uFFFDZ　内")},
};
