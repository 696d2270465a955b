#pragma once
// The archive's own texts, shared by every job that saves files: the numbered name a file gets
// when another row already has its name, the times the service writes, the lines of SHA256SUMS
// and of the program's file record. Pure functions; no Qt, no system calls.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

// ---- names --------------------------------------------------------------------------------------

// The name after the last backslash of a GBK path (a trail byte 5C is no separator); the whole
// text when it has none.
Text FileNameOf(std::string_view path);

// base + extension, or base + " (k)" + extension for k of 2 and more: "IMG_00011 (2).jpg".
Text NumberedName(std::string_view base, std::string_view extension, int k);

// Gives each row its own name. The first row to ask for a name keeps it; each later one gets
// NumberedName with the smallest k that no row has been given and no row wants for itself, so
// a numbered name never takes what another row is due. A name `taken` says is in use already (a
// file of the archive lies there) is never given.
class NameGiver {
 public:
  // `wanted`: the names every row will ask for, when they are known beforehand.
  explicit NameGiver(const std::vector<Text>& wanted = {},
                     std::function<bool(const Text&)> taken = nullptr);
  Text Give(const Text& base, const Text& extension);
  // Whether name was given to a row.
  bool Given(const Text& name) const { return given_.count(name) > 0; }

 private:
  bool Free(const Text& name) const { return !taken_ || !taken_(name); }

  std::set<Text> given_;
  std::set<Text> wanted_;
  std::function<bool(const Text&)> taken_;
};

// ---- times --------------------------------------------------------------------------------------

// A time as a clock on the wall shows it (no zone).
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// A time as the services write it: year, month and day, then optionally hour, minute and second,
// as runs of digits separated by anything else ("2013-04-01 10:20:00", "2013-04-01 10:20 " with
// the byte the catalogue's cut leaves behind, "2013年4月1日"). Nothing when the text holds no
// such time, a part is out of range or a run of digits is too long.
std::optional<LocalTime> ReadLocalTime(std::string_view text);

// ---- SHA256SUMS ---------------------------------------------------------------------------------

// One line of sha256sum's output, "<hex>  <path>\n". A path holding a backslash, a line feed or a
// carriage return is written as sha256sum writes it: the line starts with a backslash and those
// characters stand as "\\", "\n" and "\r".
std::string ChecksumLine(std::string_view sha256Hex, std::string_view path);

struct ChecksumEntry {
  std::string sha256;  // 64 lower-case hex digits
  std::string path;
};
// One line (without its line feed) as sha256sum -c reads it; nothing for a line it would not take.
std::optional<ChecksumEntry> ReadChecksumLine(std::string_view line);

// Whether text is 64 hex digits.
bool IsSha256Hex(std::string_view text);

// ---- the file record ----------------------------------------------------------------------------

// One file the program saved: where it lies below the account folder (UTF-8, '/' between the
// parts, as on disk), the address it came from (GBK; empty for a file the program made itself),
// its size and its SHA-256.
struct RecordEntry {
  std::string path;
  Text address;
  long long size = 0;
  std::string sha256;
  bool operator==(const RecordEntry&) const = default;
};

// The record file's text: a heading line, then one line per entry in the order given:
// size TAB sha256 TAB path TAB address, with '%', control bytes and (in the address) every
// byte above 7E written as %XX, so any byte survives.
std::string RecordText(const std::vector<RecordEntry>& entries);

struct RecordRead {
  std::vector<RecordEntry> entries;
  int damagedLines = 0;  // lines that could not be read (left out)
  bool heading = false;  // whether the first line is the record's heading
};
// The entries of a record's text; a damaged line is left out and counted.
RecordRead ReadRecordText(std::string_view text);
