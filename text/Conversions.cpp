/*
 * Byte-level conversions of GBK text: folding full-width ASCII forms before numbers are read,
 * reading integers with clamping, joining, markup escaping and percent escaping. PercentEscape
 * only adapts its byte test to PercentEscapeWhere, which does the writing.
 */
#include "text/Conversions.h"

#include <cctype>
#include <limits>

Text NumberToText(long long n) { return std::to_string(n); }

// Every byte of 0x80 and above is taken as the lead of a two-byte pair: A3 B1 becomes 0x31, '1',
// and A1 A1 becomes a blank. A lead byte at the very end has no trail and is copied alone.
Text HalfWidthForms(std::string_view t) {
  Text out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b < 0x80 || i + 1 >= t.size()) {
      out.push_back(t[i]);
      continue;
    }
    const auto trail = static_cast<unsigned char>(t[i + 1]);
    if (b == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
      out.push_back(static_cast<char>(trail - 0x80));
    else if (b == 0xA1 && trail == 0xA1)
      out.push_back(' ');
    else
      out.append(t.substr(i, 2));
    ++i;
  }
  return out;
}

long long TextToInteger(std::string_view t) {
  const Text plain = HalfWidthForms(t);
  size_t i = 0;
  while (i < plain.size() && std::isspace(static_cast<unsigned char>(plain[i]))) ++i;
  bool negative = false;
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) negative = plain[i++] == '-';
  long long value = 0;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  for (; i < plain.size() && std::isdigit(static_cast<unsigned char>(plain[i])); ++i) {
    const int digit = plain[i] - '0';
    // The test comes before the multiply, so value * 10 + digit never passes the maximum; an
    // overlong number clamps to the largest long long, or with a minus sign to the smallest.
    if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<long long>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

Text JoinTexts(std::initializer_list<std::string_view> parts) {
  size_t total = 0;
  for (auto p : parts) total += p.size();
  Text out;
  out.reserve(total);
  for (auto p : parts) out += p;
  return out;
}

// Working byte by byte is enough: none of these five ASCII bytes occurs inside a GBK or UTF-8
// multi-byte character.
Text EscapeMarkup(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

Text PercentEscapeWhere(std::string_view bytes,
                        const std::function<bool(std::size_t)>& escapedAt) {
  // Upper-case hex, high nibble first: byte 0x0A becomes "%0A".
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (escapedAt(i)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += bytes[i];
    }
  }
  return out;
}

Text PercentEscape(std::string_view bytes, const std::function<bool(unsigned char)>& escaped) {
  return PercentEscapeWhere(
      bytes, [&](std::size_t i) { return escaped(static_cast<unsigned char>(bytes[i])); });
}
