/*
 * Turns the archive's names, times, checksum lines and file-record lines into text and back, byte
 * for byte, so GBK and UTF-8 pass through alike. Each reader mirrors a writer here:
 * ReadChecksumLine undoes ChecksumLine's backslash escape, and ReadRecordText undoes RecordText's
 * percent escape (EscapeField and UnescapeField) and recognises its heading kRecordHeading.
 * NameGiver remembers every name it has handed out, so a run of Give calls never returns the same
 * name twice.
 */
#include "text/ArchiveText.h"

#include <charconv>

#include "text/Conversions.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Valid only for m in 1..12; ReadLocalTime checks the month before it calls this.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Returns -1 for anything that is not a hex digit; both cases are accepted, so the readers take
// upper- and lower-case escapes alike.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '%', the field separator and every control byte as %XX, and with escapeHigh every byte of
// 0x7F and above: the address holds GBK bytes, or any bytes at all, in a UTF-8 file.
std::string EscapeField(std::string_view field, bool escapeHigh) {
  // Tab and line feed are control bytes, so an escaped field can never split a record line or its
  // columns.
  return PercentEscape(field, [escapeHigh](unsigned char c) {
    return c == '%' || c < 0x20 || c == 0x7F || (escapeHigh && c > 0x7E);
  });
}

// Reverses EscapeField: %XX in either case becomes its byte and everything else is copied. A '%'
// without two hex digits after it, as in a field ending in "%4", makes the whole field unreadable.
std::optional<std::string> UnescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Always yields at least one part: an empty text gives one empty part, and a trailing separator
// gives an empty last part, so "a\tb\t" splits into a, b and "". ReadRecordText relies on this to
// find an unfinished last line.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// RecordText follows this with the column names, which is why the reader checks only the prefix.
constexpr std::string_view kRecordHeading = "# QQ空间下载器的文件记录 1";

}  // namespace

Text FileNameOf(std::string_view path) {
  int last = 0;
  for (int at = FindText(path, "\\"); at > 0; at = FindText(path, "\\", at + 1)) last = at;
  return Text(path.substr(static_cast<std::size_t>(last)));
}

Text NumberedName(std::string_view base, std::string_view extension, int k) {
  if (k < 2) return JoinTexts({base, extension});
  return JoinTexts({base, " (", NumberToText(k), ")", extension});
}

// Only wanted names that are not taken are reserved; a taken name is never given, so reserving it
// would hold back nothing.
NameGiver::NameGiver(const std::vector<Text>& wanted, std::function<bool(const Text&)> taken)
    : taken_(std::move(taken)) {
  for (const Text& name : wanted)
    if (Free(name)) wanted_.insert(name);
}

// The unnumbered name is checked only against given_ and taken_, not wanted_. Otherwise k counts
// up from 2: with "IMG.jpg" already given and "IMG (2).jpg" wanted, a second Give("IMG", ".jpg")
// returns "IMG (3).jpg".
Text NameGiver::Give(const Text& base, const Text& extension) {
  Text name = base + extension;
  if (!given_.count(name) && Free(name)) {
    given_.insert(name);
    return name;
  }
  for (int k = 2;; ++k) {
    name = NumberedName(base, extension, k);
    if (wanted_.count(name) || given_.count(name) || !Free(name)) continue;
    given_.insert(name);
    return name;
  }
}

// Collects at most six runs of digits and skips every other byte. The first run must be exactly
// four digits and each later one one or two digits, which also keeps from_chars far from overflow.
std::optional<LocalTime> ReadLocalTime(std::string_view text) {
  std::vector<int> parts;
  std::size_t i = 0;
  while (i < text.size() && parts.size() < 6) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const std::size_t length = i - start;
    // The year has four digits, every other part one or two.
    if (length > (parts.empty() ? 4u : 2u) || (parts.empty() && length != 4)) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + start, text.data() + i, value);
    parts.push_back(value);
  }
  // A seventh run of digits means the text is something else.
  for (; i < text.size(); ++i)
    if (IsDigit(text[i])) return std::nullopt;
  if (parts.size() < 3) return std::nullopt;
  parts.resize(6, 0);
  LocalTime t{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
  // The month is tested before DaysInMonth in this chain, so the table is indexed only with 1..12.
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (HexValue(c) < 0) return false;
  return true;
}

// The default case continues past the flag, so escaped is set only when a byte was replaced. A
// path a\b yields a leading backslash and a\\b; a plain path gets no prefix.
std::string ChecksumLine(std::string_view sha256Hex, std::string_view path) {
  std::string name;
  bool escaped = false;
  for (char c : path) {
    switch (c) {
      case '\\': name += "\\\\"; break;
      case '\n': name += "\\n"; break;
      case '\r': name += "\\r"; break;
      default: name += c; continue;
    }
    escaped = true;
  }
  return (escaped ? "\\" : "") + std::string(sha256Hex) + "  " + name + "\n";
}

std::optional<ChecksumEntry> ReadChecksumLine(std::string_view line) {
  const bool escaped = !line.empty() && line[0] == '\\';
  if (escaped) line.remove_prefix(1);
  // 67 bytes is the least a line can hold: 64 hex digits, a space, then a second space or
  // sha256sum's '*' binary marker, and at least one byte of path.
  if (line.size() < 67 || !IsSha256Hex(line.substr(0, 64)) || line[64] != ' ' ||
      (line[65] != ' ' && line[65] != '*'))
    return std::nullopt;
  ChecksumEntry entry{std::string(line.substr(0, 64)), {}};
  for (char& c : entry.sha256)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  const std::string_view name = line.substr(66);
  if (!escaped) {
    entry.path = std::string(name);
    return entry;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') {
      entry.path += name[i];
      continue;
    }
    // A lone backslash at the end, or one before anything but \, n or r, rejects the line.
    if (++i == name.size()) return std::nullopt;
    switch (name[i]) {
      case '\\': entry.path += '\\'; break;
      case 'n': entry.path += '\n'; break;
      case 'r': entry.path += '\r'; break;
      default: return std::nullopt;
    }
  }
  return entry;
}

std::string RecordText(const std::vector<RecordEntry>& entries) {
  std::string text(kRecordHeading);
  text += "\t大小\tSHA-256\t路径\t地址\n";
  for (const RecordEntry& e : entries) {
    text += std::to_string(e.size) + "\t" + e.sha256 + "\t" + EscapeField(e.path, false) + "\t" +
            EscapeField(e.address, true) + "\n";
  }
  return text;
}

// The first line counts as the heading only when it starts with kRecordHeading; a heading line
// anywhere else has five fields and counts as damaged. An empty text yields no entries, no damage
// and no heading.
RecordRead ReadRecordText(std::string_view text) {
  RecordRead read;
  std::vector<std::string_view> lines = SplitOn(text, '\n');
  // The line feed ends every line: what follows the last one is an unfinished line.
  if (!lines.back().empty()) ++read.damagedLines;
  lines.pop_back();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (n == 0 && line.starts_with(kRecordHeading)) {
      read.heading = true;
      continue;
    }
    const std::vector<std::string_view> fields = SplitOn(line, '\t');
    long long size = -1;
    std::optional<std::string> path, address;
    // Only lines with exactly four fields and a hex hash in the second field are parsed, so a
    // blank line is counted as damaged.
    if (fields.size() == 4 && IsSha256Hex(fields[1])) {
      const auto [end, error] =
          std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), size);
      // The whole first field must be a number: leftover bytes or a parse error set size to -1,
      // and a minus sign parses but leaves it negative. Both are rejected below.
      if (error != std::errc() || end != fields[0].data() + fields[0].size()) size = -1;
      path = UnescapeField(fields[2]);
      address = UnescapeField(fields[3]);
    }
    if (size < 0 || !path || path->empty() || !address) {
      ++read.damagedLines;
      continue;
    }
    // The hash is kept as written, without lowering its case.
    read.entries.push_back({std::move(*path), std::move(*address), size, std::string(fields[1])});
  }
  return read;
}
