#pragma once
// The rules of the program's path texts, without touching a disk: a path is GBK text with
// backslashes between its parts, a drive prefix ("C:") marks a path of another system, and a
// search pattern ("*.jpg", "照片?.*") matches names as the system's file search does.

#include <string_view>
#include <vector>

namespace path_rules {

// "X:" at the start, X an ASCII letter.
bool HasDrivePrefix(std::string_view text);

// The characters of a GBK text: one byte, or two when the first is 0x80 or above. A lone lead
// byte at the end counts as one character (it is not valid GBK anyway).
std::vector<std::string_view> GbkCharacters(std::string_view text);

// The parts between backslashes of a UTF-8 text (where a backslash byte is always a backslash);
// an empty text is one empty part.
std::vector<std::string_view> SplitOnBackslash(std::string_view utf8);

// '*' any run of characters, '?' one character; ASCII letters match regardless of case. As the
// system's search does, a trailing ".*" also matches a name without that dot: "*.*" matches every
// name, "readme.*" matches "readme".
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace path_rules
