// The path texts' rules without a disk: GBK characters (a trail byte may be '\\' or '*'), the
// drive prefix and the file search's patterns.
#include <gtest/gtest.h>

#include <string>

#include "text/PathRules.h"

namespace {

using namespace path_rules;

TEST(PathRules, GbkCharactersKeepTrailBytesWithTheirLead) {
  // 0x955C ends in the byte of '\\'; 0x812A ends in the byte of '*'.
  const std::string text = "a\x95\x5C" "b\x81\x2A";
  const auto chars = GbkCharacters(text);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[1], "\x95\x5C");
  EXPECT_EQ(chars[3], "\x81\x2A");
  EXPECT_EQ(GbkCharacters("x\x95").size(), 2u);  // a lone lead byte at the end is one character
}

TEST(PathRules, WildcardsMatchAsTheFileSearchDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"photo1.JPG", "*.jpg", true},
      {"photo1.jpg", "PHOTO?.*", true},
      {"readme", "readme.*", true},   // a trailing ".*" also takes a name without the dot
      {"anything", "*.*", true},
      {"photo12.jpg", "photo?.jpg", false},
      {"a.jpg.part", "*.jpg", false},
      {"\xD5\xD5\xC6\xAC" "1.jpg", "\xD5\xD5\xC6\xAC?.jpg", true},  // 照片1.jpg
      {"\xD5\xD5" "1.jpg", "\xD5?1.jpg", false},  // '?' is a whole character, never half of one
      {"x\x81\x2A" "y", "x?y", true},             // a trail byte '*' in a name is no wildcard
      {"xay", "x\x81\x2A" "y", false},            // nor in a pattern
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(PathRules, DrivePrefixAndBackslashParts) {
  EXPECT_TRUE(HasDrivePrefix("C:"));
  EXPECT_TRUE(HasDrivePrefix("d:\\dl"));
  EXPECT_FALSE(HasDrivePrefix("1:\\dl"));
  EXPECT_FALSE(HasDrivePrefix("C"));
  EXPECT_EQ(SplitOnBackslash("a\\b\\\\c"), (std::vector<std::string_view>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitOnBackslash(""), (std::vector<std::string_view>{""}));
}

}  // namespace
