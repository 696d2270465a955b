#pragma once
// Collecting the successive matches of one regular expression in a text.
// Perl syntax over bytes, case-sensitive, the dot matches line breaks; each search starts at the
// end of the previous match.

#include <vector>

#include "text/Text.h"

struct MatchResult {
  int start = 0;   // byte offset of the whole match in the scanned text, from 0
  int length = 0;  // its length in bytes
};

// Every non-overlapping match of pattern in text, left to right. An expression too complex for
// the engine ends the scan with the matches found so far; an invalid pattern gives none.
std::vector<MatchResult> FindAllMatches(std::string_view text, std::string_view pattern);
// The texts of those matches, in order: what the cuts take their fields from.
std::vector<Text> MatchTexts(std::string_view text, std::string_view pattern);
