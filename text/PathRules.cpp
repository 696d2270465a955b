/*
 * Matches file names against '*' and '?' wildcard patterns one character at a time, where a
 * character is a GBK byte pair or a single byte, and splits paths at backslashes. GbkCharacters
 * cuts both the name and the pattern, so '?' stands for a whole double-byte character.
 */
#include "text/PathRules.h"

#include <string>

namespace path_rules {
namespace {

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// '*' any run of characters, '?' one character; ASCII letters match regardless of case.
bool MatchCharacters(const std::vector<std::string_view>& name, std::size_t n,
                     const std::vector<std::string_view>& pattern, std::size_t p) {
  // Case folding applies only to single-byte characters; double-byte ones must be identical.
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 1) {
      char x = a[0], y = b[0];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      return x == y;
    }
    return a == b;
  };
  // Greedy match with one back-tracking point for the last '*'.
  std::size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == "*") {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == "?" || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      // On a mismatch after a '*', the star takes one more name character and matching resumes
      // right after it: for name "ab.txt" and pattern "*.txt", matching retries at b, then at the
      // dot, which matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == "*") ++p;
  return p == pattern.size();
}

}  // namespace

bool HasDrivePrefix(std::string_view t) {
  return t.size() >= 2 && IsAsciiLetter(t[0]) && t[1] == ':';
}

std::vector<std::string_view> GbkCharacters(std::string_view t) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < t.size();) {
    // A lead byte at the end stands alone, so a cut-off pair is still one character.
    std::size_t n = IsLead(t[i]) && i + 1 < t.size() ? 2 : 1;
    out.push_back(t.substr(i, n));
    i += n;
  }
  return out;
}

// A plain byte search suffices: in UTF-8 a backslash byte never occurs inside a multi-byte
// character.
std::vector<std::string_view> SplitOnBackslash(std::string_view utf8) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = utf8.find('\\');
    parts.push_back(utf8.substr(0, at));
    if (at == std::string_view::npos) return parts;
    utf8.remove_prefix(at + 1);
  }
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  const auto nameChars = GbkCharacters(name);
  const auto patternChars = GbkCharacters(pattern);
  if (MatchCharacters(nameChars, 0, patternChars, 0)) return true;
  // A trailing ".*" also matches the name without that dot.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    auto shorter = GbkCharacters(pattern.substr(0, pattern.size() - 2));
    return MatchCharacters(nameChars, 0, shorter, 0);
  }
  return false;
}

}  // namespace path_rules
