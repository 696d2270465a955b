#pragma once
// The number and text conversions every part of the program relies on.

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "text/Text.h"

// Full-width ASCII forms (A3 A1..A3 FE) as their ASCII characters and the full-width space as a
// blank, as numbers are read everywhere in the program; other double-byte characters stay.
Text HalfWidthForms(std::string_view t);

// Plain decimal: "-12", "0", "57".
Text NumberToText(long long n);
// Full-width ASCII forms (A3 A1..A3 FE) and the full-width space count as their ASCII
// equivalents; leading white space is skipped, then an optional sign and the digits are read.
// Anything that does not start with a number reads as 0.
long long TextToInteger(std::string_view t);
// Joins texts in order without separator.
Text JoinTexts(std::initializer_list<std::string_view> parts);

// & < > " ' written as the references HTML and XML both read ("&amp;" ... "&#39;"); every other byte
// as it is. The one escape of text put into a page, a gallery or an e-book's XML.
Text EscapeMarkup(std::string_view text);

// Every byte for which `escaped` holds written as "%XX" (upper-case hex), the others as they are.
Text PercentEscape(std::string_view bytes, const std::function<bool(unsigned char)>& escaped);
// The same where the choice depends on the byte's place: `escapedAt(i)` is asked once for each
// index i of bytes, in order (so it may keep a state, such as being inside a fragment or a
// double-byte character).
Text PercentEscapeWhere(std::string_view bytes, const std::function<bool(std::size_t)>& escapedAt);
