/*
 * Turns blog cells into text sort keys and orders rows by them. ReadDecimal and ReadField parse a
 * cell after HalfWidthForms, and NumberSortKey and DateSortKey turn what they read into
 * fixed-width keys. BlogRowOrder builds every row's key through BlogCell and SortKey first, then
 * SortedOrder stable-sorts the row indices once with KeyLess.
 */
#include "blog/ListSort.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "text/Conversions.h"

namespace {

// The zeros put before a key value; the cut keeps what fits.
const Text kZeros(88, '0');

// The widths used here, 31 and 61, are below the 88 zeros, so the padding always reaches the width
// before the cut.
Text ZeroFilled(const Text& value, int width) { return RightText(kZeros + value, width); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number as read from a cell: sign, integer digits and fraction digits.
struct Decimal {
  bool negative = false;
  Text whole;     // without leading zeros, "0" at least
  Text fraction;  // as written
};

// Anything after the digits is ignored, and a cell with no digit, such as "-" or "abc", reads as a
// non-negative 0. Example: "  -007.50kg" gives negative, whole "7", fraction "50".
Decimal ReadDecimal(const Text& cell) {
  const Text t = HalfWidthForms(cell);
  size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  Decimal d;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) d.negative = t[i++] == '-';
  while (i < t.size() && IsDigit(t[i])) d.whole.push_back(t[i++]);
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) d.fraction.push_back(t[i++]);
  }
  if (d.whole.empty() && d.fraction.empty()) return Decimal{false, "0", ""};
  const size_t first = d.whole.find_first_not_of('0');
  d.whole = first == Text::npos ? Text("0") : d.whole.substr(first);
  return d;
}

// Whether the magnitude is above 0.0000001.
bool AboveOneTenMillionth(const Decimal& d) {
  if (d.whole != "0") return true;
  // On a tie with 0000001 only a later non-zero digit makes it above: fraction "00000010" is not
  // above, "00000011" is.
  Text f = d.fraction;
  if (f.size() < 7) f.append(7 - f.size(), '0');
  const int c = f.compare(0, 7, "0000001");
  if (c != 0) return c > 0;
  return f.find_first_not_of('0', 7) != Text::npos;
}

// The digits of a date field, between minDigits and maxDigits of them.
bool ReadField(const Text& t, size_t& i, size_t minDigits, size_t maxDigits, int& value) {
  // A digit still following after maxDigits fails the field rather than splitting it: "12345" read
  // as a year of up to 4 digits fails.
  size_t n = 0;
  value = 0;
  while (i < t.size() && IsDigit(t[i]) && n < maxDigits) {
    value = value * 10 + (t[i++] - '0');
    ++n;
  }
  return n >= minDigits && !(i < t.size() && IsDigit(t[i]));
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 and 2024 are leap years, 1900 is not; month must be 1 to 12, which DateSortKey checks
  // before calling.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool KeyLess(const Text& a, const Text& b) {
  // Byte by byte, each byte unsigned, a prefix before the longer text.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Unsigned, so GBK lead bytes (0x80 and up) sort after every ASCII byte.
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

Text NumberSortKey(const Text& cell) {
  const Decimal d = ReadDecimal(cell);
  // Exactly 30 decimals, the 31st deciding the rounding (half up, on the magnitude).
  Text fraction = d.fraction;
  const bool roundUp = fraction.size() > 30 && fraction[30] >= '5';
  fraction.resize(30, '0');
  Text digits = d.whole + fraction;
  if (roundUp) {
    size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[k - 1];
  }
  Text whole = digits.substr(0, digits.size() - 30);
  fraction = digits.substr(digits.size() - 30);
  // A value that rounds to zero, such as -0.000, is written without a sign.
  const bool zero = digits.find_first_not_of('0') == Text::npos;
  const Text written = (d.negative && !zero ? "-" : "") + whole + "." + fraction;
  // 61 holds 30 whole digits, the point and 30 decimals. Example: "-12.5" is written as "-12." and
  // 30 decimals, 34 characters, filled with 27 zeros, then given the front "-", 62 in all.
  Text key = ZeroFilled(written, 61);
  // The front "-", below "0" in bytes, puts such keys before any key that starts with a digit.
  if (d.negative && AboveOneTenMillionth(d)) key.insert(key.begin(), '-');
  return key;
}

Text DateSortKey(const Text& cell) {
  const Text unreadable(14, '0');
  const Text t = HalfWidthForms(cell);
  size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadField(t, i, 1, 4, year) || i >= t.size() || (t[i] != '-' && t[i] != '/'))
    return unreadable;
  const char separator = t[i++];
  // The month must end with the year's separator, so "2024-3/1" is unreadable.
  if (!ReadField(t, i, 1, 2, month) || i >= t.size() || t[i++] != separator) return unreadable;
  if (!ReadField(t, i, 1, 2, day)) return unreadable;
  size_t j = i;
  while (j < t.size() && IsBlank(t[j])) ++j;
  // A time is read only when blanks are followed by more text; text glued straight to the day
  // fails the end check below.
  if (j > i && j < t.size()) {
    i = j;
    if (!ReadField(t, i, 1, 2, hour) || i >= t.size() || t[i++] != ':') return unreadable;
    if (!ReadField(t, i, 1, 2, minute)) return unreadable;
    if (i < t.size() && t[i] == ':') {
      ++i;
      if (!ReadField(t, i, 1, 2, second)) return unreadable;
    }
  }
  while (i < t.size() && IsBlank(t[i])) ++i;
  if (i != t.size()) return unreadable;
  // Example: "2024/2/29 7:05" gives "20240229070500", while "2023-02-29" is unreadable.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59)
    return unreadable;
  auto two = [](int v) { return RightText("0" + NumberToText(v), 2); };
  return RightText("000" + NumberToText(year), 4) + two(month) + two(day) + two(hour) +
         two(minute) + two(second);
}

Text ValueSortKey(std::int32_t itemValue) {
  // Widened so that negating the lowest int32 cannot overflow.
  const long long v = itemValue;
  const Text key = ZeroFilled(NumberToText(v < 0 ? -v : v), 31);
  return v < 0 ? "-" + key : key;
}

Text ImageSortKey(int image) {
  // The index is not made absolute first, so a negative one keeps its own text inside the fill as
  // well as the front "-".
  const Text key = ZeroFilled(NumberToText(image), 31);
  return image < 0 ? "-" + key : key;
}

std::optional<Text> SortKey(int keyType, const Text& cell, std::int32_t itemValue, int image) {
  switch (keyType) {
    case 0: return cell;
    case 1: return NumberSortKey(cell);
    case 2: return DateSortKey(cell);
    case 3: return ValueSortKey(itemValue);
    case 4: return ImageSortKey(image);
    default: return std::nullopt;
  }
}

const Text& BlogCell(const BlogRow& row, int column) {
  switch (column) {
    case 0: return row.number;
    case 1: return row.title;
    case 2: return row.category;
    case 3: return row.pubTime;
    default: return row.blogId;
  }
}

std::vector<std::size_t> SortedOrder(const std::vector<Text>& keys, int order) {
  // The mirror: row indices in ascending key order, rows with equal keys together in the order
  // they were met.
  std::vector<std::size_t> mirror(keys.size());
  std::iota(mirror.begin(), mirror.end(), std::size_t{0});
  std::stable_sort(mirror.begin(), mirror.end(),
                   [&](std::size_t a, std::size_t b) { return KeyLess(keys[a], keys[b]); });
  // Reversing also reverses rows of equal keys: keys b, a, b give 1, 0, 2 ascending and 2, 0, 1
  // descending.
  if (order != 1) std::reverse(mirror.begin(), mirror.end());
  return mirror;
}

std::optional<std::vector<std::size_t>> BlogRowOrder(const std::vector<BlogRow>& rows, int column,
                                                     int order, int keyType) {
  if (rows.empty() || column < 0 || column > 4 || keyType < 0 || keyType > 2) return std::nullopt;
  std::vector<Text> keys;
  keys.reserve(rows.size());
  // Key types 0 to 2 always give a key, so the dereference holds; a blog row has no item value or
  // image, so 0 goes for both.
  for (const BlogRow& row : rows) keys.push_back(*SortKey(keyType, BlogCell(row, column), 0, 0));
  return SortedOrder(keys, order);
}
