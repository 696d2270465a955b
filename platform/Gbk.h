#pragma once
// GBK (code page 936) <-> UTF-8, for the window texts and the file names on disk.

#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

// UTF-8 to GBK; a character GBK cannot hold becomes '?'.
Text ToGbk(std::string_view utf8);
// GBK to UTF-8; a byte sequence that is not GBK becomes U+FFFD.
std::string ToUtf8(std::string_view gbk);
// GBK to UTF-8, or nothing when the bytes are not valid GBK (a lone lead byte, a pair that GBK
// does not define, or a byte 0x80 or 0xFF, which the text operations would take for a lead byte).
std::optional<std::string> ToUtf8Strict(std::string_view gbk);
