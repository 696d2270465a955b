// The text operations and the two cuts over any bytes: no crash, no read outside the text, and
// results that are parts of what they were given.
#include "FuzzInput.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"
#include "text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 3);
  const Text t = AsText(parts[0]);
  const Text s = AsText(parts[1]);
  const Text r = AsText(parts[2]);

  const int at = FindText(t, s);
  FUZZ_CHECK(at == -1 || (at >= 1 && at <= TextLength(t)));
  if (at > 0 && !s.empty()) FUZZ_CHECK(t.compare(at - 1, s.size(), s) == 0);
  for (int start : {-3, 0, 1, 2, TextLength(t), TextLength(t) + 1}) FindText(t, s, start);

  const Text replaced = ReplaceAll(t, s, r);
  if (s == r) FUZZ_CHECK(replaced == t);
  FUZZ_CHECK(RemoveSpaces(t).size() <= t.size());
  const Text trimmed = TrimSpaces(t);
  FUZZ_CHECK(t.find(trimmed) != Text::npos);

  for (int n : {-1, 0, 1, 3, TextLength(t)}) {
    FUZZ_CHECK(LeftText(t, n).size() <= t.size());
    FUZZ_CHECK(RightText(t, n).size() <= t.size());
    FUZZ_CHECK(MidText(t, n, 5).size() <= 5);
  }

  const Text between = TextBetween(t, s, r);
  FUZZ_CHECK(between.empty() || t.find(between) != Text::npos);
  int found = -1;
  const Text checked = TextBetweenChecked(t, s, r, found);
  FUZZ_CHECK(found == 0 || found == 1);
  if (found == 1) FUZZ_CHECK(checked.empty() || t.find(checked) != Text::npos);
  FUZZ_CHECK(DropLastChar(t).size() + (t.empty() ? 0 : 1) == t.size());

  TextToInteger(t);
  HalfWidthForms(t);

  // The patterns of the program over the text: every match lies inside it.
  for (const char* pattern : {"<img(.*?)>", "<img(.*?)/>", "<id>(.*?)</total>",
                              "<pic>(.*?)</uploadtime>", "enablecontextmenu(.*?)</p>"}) {
    for (const MatchResult& m : FindAllMatches(t, pattern))
      FUZZ_CHECK(m.start >= 0 && m.length >= 0 &&
                 static_cast<std::size_t>(m.start + m.length) <= t.size());
  }
  return 0;
}
