// The archive's own texts: numbered names, the services' times, SHA256SUMS lines and the file
// record's lines.
#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "text/ArchiveText.h"

namespace {

// Turns a UTF-8 literal into GBK text, the encoding the archive's names are given in, so the
// Chinese cases compare in the same bytes.
Text G(const char* utf8) { return ToGbk(utf8); }

// Each case gets a fresh giver and asks in order, and after every ask the name given must also
// count as given. In the reserving case the wanted list holds x.html twice and x (2).html. So the
// second x skips (2) and gets x (3).html, and the later row asking for x (2) still receives its
// own name.
TEST(NameGiver, FirstKeepsTheNameLaterOnesAreNumberedAroundWhatOthersWant) {
  struct Ask {
    const char* base;
    const char* extension;
    const char* given;
  };
  struct Case {
    const char* name;
    std::vector<Text> wanted;  // known beforehand
    std::vector<Ask> asks;
  } cases[] = {
      {"distinct names stay", {}, {{"a", ".jpg", "a.jpg"}, {"b", ".jpg", "b.jpg"}}},
      {"the same name thrice",
       {},
       {{"IMG1", ".jpg", "IMG1.jpg"},
        {"IMG1", ".jpg", "IMG1 (2).jpg"},
        {"IMG1", ".jpg", "IMG1 (3).jpg"}}},
      {"another extension is another name",
       {},
       {{"x", ".jpg", "x.jpg"}, {"x", ".GIF", "x.GIF"}, {"x", ".jpg", "x (2).jpg"}}},
      {"a name numbered already is skipped",
       {},
       {{"x (2)", ".jpg", "x (2).jpg"}, {"x", ".jpg", "x.jpg"}, {"x", ".jpg", "x (3).jpg"}}},
      {"a number another row wants for itself is skipped",
       {"x.html", "x.html", "x (2).html"},
       {{"x", ".html", "x.html"}, {"x", ".html", "x (3).html"}, {"x (2)", ".html", "x (2).html"}}},
      {"no extension", {}, {{"dir\\p0", "", "dir\\p0"}, {"dir\\p0", "", "dir\\p0 (2)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameGiver giver(c.wanted);
    for (const Ask& ask : c.asks) {
      EXPECT_EQ(giver.Give(ask.base, ask.extension), ask.given);
      EXPECT_TRUE(giver.Given(ask.given));
    }
  }
}

// In GBK the trail byte of a two-byte character can be 5C, the byte of a backslash, so a
// byte-by-byte search for the last separator could cut inside that character.
TEST(FileNameOf, AfterTheLastSeparatorNotInsideACharacter) {
  EXPECT_EQ(FileNameOf(G("生活\\日记12.html")), G("日记12.html"));
  EXPECT_EQ(FileNameOf("a\\b\\c.jpg"), "c.jpg");
  EXPECT_EQ(FileNameOf("c.jpg"), "c.jpg");
  // A character whose trail byte is 5C, the byte of a backslash.
  const Text trail5C = "\x81\x5C";
  // Confirms the two bytes read as one real GBK character, so the last expectation is about a
  // character and not stray bytes.
  ASSERT_TRUE(ToUtf8Strict(trail5C));
  EXPECT_EQ(FileNameOf("a\\" + trail5C + "b"), trail5C + "b");
}

// Accepted: a space, line feed or comma after the minutes, one-digit parts, a date alone (read as
// midnight) and the Chinese form. Refused: impossible dates such as 29 February 2013, an hour of
// 24 or a minute of 60, a two-digit year, a three-digit part, a seventh number, a bare number and
// a time in 1969.
TEST(ReadLocalTime, TheServicesTimesLeniently) {
  struct Case {
    std::string text;
    std::optional<LocalTime> time;
  } cases[] = {
      {"2013-04-01 10:20:00", LocalTime{2013, 4, 1, 10, 20, 0}},
      {"2013-04-01 10:20 ", LocalTime{2013, 4, 1, 10, 20, 0}},  // the catalogue's cut
      {"2013-04-01 10:20\n", LocalTime{2013, 4, 1, 10, 20, 0}},
      {"2013-04-01 10:20,", LocalTime{2013, 4, 1, 10, 20, 0}},
      {"2013-12-31 23:59:59", LocalTime{2013, 12, 31, 23, 59, 59}},
      {"2013-4-1 8:05", LocalTime{2013, 4, 1, 8, 5, 0}},
      {"2012-02-29", LocalTime{2012, 2, 29, 0, 0, 0}},
      {ToGbk("2013年4月1日 10点20分"), LocalTime{2013, 4, 1, 10, 20, 0}},
      {"", std::nullopt},
      {"unknown", std::nullopt},
      {"2013-04", std::nullopt},
      {"2013-02-29 10:00", std::nullopt},  // no such day
      {"2013-13-01", std::nullopt},
      {"2013-04-01 24:00", std::nullopt},
      {"2013-04-01 10:60", std::nullopt},
      {"13-04-01 10:20", std::nullopt},         // a year of two digits
      {"2013-04-01 10:201", std::nullopt},      // a part of three digits
      {"2013-04-01 10:20:00 5", std::nullopt},  // a seventh number: something else
      {"1364782800", std::nullopt},
      {"1969-12-31 23:00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLocalTime(c.text), c.time) << c.text;
}

// A path with a line feed, carriage return or backslash is written escaped, with a backslash
// before the hash marking the line as escaped. Other paths, blanks included, are written as they
// are.
TEST(ChecksumLine, AsSha256sumWritesAndReadsIt) {
  const std::string hex(64, 'a');
  struct Case {
    const char* name;
    std::string path;
    std::string line;
  } cases[] = {
      {"plain", "生活/春游1.html", hex + "  生活/春游1.html\n"},
      {"blanks kept", "a b/c  d.jpg", hex + "  a b/c  d.jpg\n"},
      {"line feed", "a\nb.jpg", "\\" + hex + "  a\\nb.jpg\n"},
      {"carriage return", "a\rb.jpg", "\\" + hex + "  a\\rb.jpg\n"},
      {"backslash", "a\\b.jpg", "\\" + hex + "  a\\\\b.jpg\n"},
      {"all three", "\\\n\r", "\\" + hex + "  \\\\\\n\\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChecksumLine(hex, c.path), c.line);
    // Each written line is read back without its final line feed and must give the same path and
    // hash.
    const auto read = ReadChecksumLine(c.line.substr(0, c.line.size() - 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, c.path);
    EXPECT_EQ(read->sha256, hex);
  }
  // Refused: an empty line, a short or 63-character hash, one blank instead of two, an empty path
  // and an unknown escape.
  for (const std::string& bad : std::vector<std::string>{
           "", "x  a", hex + " a", std::string(63, 'a') + "  a", hex + "  ", "\\" + hex + "  a\\q"})
    EXPECT_FALSE(ReadChecksumLine(bad)) << bad;
  // Upper-case hex and the binary marker are read too.
  const auto upper = ReadChecksumLine(std::string(64, 'F') + " *x");
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->sha256, std::string(64, 'f'));
  EXPECT_EQ(upper->path, "x");
}

TEST(RecordText, EveryByteOfPathAndAddressSurvives) {
  std::string anyBytes;
  // Every byte value but zero, used as both a path and an address.
  for (int c = 1; c < 256; ++c) anyBytes += static_cast<char>(c);
  const std::vector<RecordEntry> entries = {
      {"生活/春游1.html", "http://b.qzone.qq.com/cgi-bin/blognew/blog_output_data?uin=1&blogid=2 ",
       1234, std::string(64, '0')},
      {"旅行/IMG_00011 (2).jpg", "http://p.qpic.cn/a%20b\t\r\n" + G("图") + "\x81", 0,
       std::string(64, 'f')},
      {"tab\there/100%.txt", Text(), 5, std::string(64, 'c')},
      {anyBytes, anyBytes, 1LL << 40, std::string(64, '9')},
  };
  const std::string text = RecordText(entries);
  // One heading and one line per file, each line of four fields.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const RecordRead read = ReadRecordText(text);
  EXPECT_TRUE(read.heading);
  EXPECT_EQ(read.damagedLines, 0);
  EXPECT_EQ(read.entries, entries);
  // Readable where it can be: the path's Chinese stays as it is.
  EXPECT_NE(text.find("\t生活/春游1.html\t"), std::string::npos);
}

TEST(ReadRecordText, DamagedLinesAreLeftOutAndCounted) {
  // A well-formed line of size, 64-digit hash, path and address separated by tabs; each damaged
  // case spoils one part of it.
  const std::string good = "3\t" + std::string(64, 'a') + "\ta.jpg\thttp://x/a\n";
  struct Case {
    const char* name;
    std::string text;
    bool heading;
    std::size_t entries;
    int damaged;
  } cases[] = {
      {"empty", "", false, 0, 0},
      {"heading and a line", RecordText({}) + good, true, 1, 0},
      {"no heading", good, false, 1, 0},
      {"cut in the middle of its last line", RecordText({}) + good + good.substr(0, 20), true, 1,
       1},
      {"a size that is no number", RecordText({}) + "x" + good, true, 0, 1},
      {"a negative size", RecordText({}) + "-" + good, true, 0, 1},
      {"a short hash", RecordText({}) + "3\tabc\ta.jpg\thttp://x/a\n" + good, true, 1, 1},
      {"three fields", RecordText({}) + "3\t" + std::string(64, 'a') + "\ta.jpg\n", true, 0, 1},
      {"a broken escape", RecordText({}) + "3\t" + std::string(64, 'a') + "\ta%4.jpg\tx\n", true, 0,
       1},
      {"an empty path", RecordText({}) + "3\t" + std::string(64, 'a') + "\t\tx\n", true, 0, 1},
      {"garbage", std::string("\x00\xff\n\n", 4), false, 0, 2},
  };
  // Damaged lines are counted apart from the entries kept: a line cut short and both garbage lines
  // count as damaged, not as entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordRead read = ReadRecordText(c.text);
    EXPECT_EQ(read.heading, c.heading);
    EXPECT_EQ(read.entries.size(), c.entries);
    EXPECT_EQ(read.damagedLines, c.damaged);
  }
}

}  // namespace
