// Number and text conversions.
#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "text/Conversions.h"

// Each case pairs a text with the integer TextToInteger must read from it: leading blanks
// (full-width ones too) are skipped, reading stops at the first non-digit, and an overflowing
// value gives the largest long long.
TEST(Conversions, TextToInteger) {
  struct Case {
    Text text;
    long long expected;
  } cases[] = {
      {"57", 57},
      {"  42abc", 42},
      {"abc", 0},
      {"", 0},
      {"-12", -12},
      {"+7", 7},
      {"\t\r\n 9", 9},
      {ToGbk("１２"), 12},  // full-width digits
      {ToGbk("　３"), 3},   // full-width space, then a full-width digit
      {ToGbk("－５"), -5},  // full-width minus
      {ToGbk("未找到左边内容"), 0},
      {"12 34", 12},
      {"99999999999999999999", 9223372036854775807LL},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInteger(c.text), c.expected) << c.text;
}

// JoinTexts concatenates in order; an empty piece adds nothing and an empty list gives "".
TEST(Conversions, NumberToTextAndJoin) {
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(57), "57");
  EXPECT_EQ(NumberToText(-15), "-15");
  EXPECT_EQ(JoinTexts({"a", "", "bc"}), "abc");
  EXPECT_EQ(JoinTexts({}), "");
}
