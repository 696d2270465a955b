/*
 * Builds the two summary request paths and cuts the answers apart: the article count from the
 * count answer, and the rows from the list answer. The list part is flattened into one "<img ...
 * />" pseudo-tag per article, and each field is cut between its key and the next key's name. The
 * closing messages are GBK texts.
 */
#include "blog/BlogCatalogue.h"

#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"

namespace {

constexpr std::string_view kSummariesPath = "/cgi-bin/blognew/get_abs?hostUin=";
constexpr std::string_view kSummariesQuery =
    "&blogType=0&cateName=&cateHex=&statYear=2013&reqInfo=1&pos=0&num=";

Text SummariesPath(const Text& qq, const Text& num) {
  // The count goes last because the query ends with "num=".
  return JoinTexts({kSummariesPath, qq, kSummariesQuery, num});
}

}  // namespace

Text CountRequestPath(const Text& qq) { return SummariesPath(qq, "1"); }

Text ListRequestPath(const Text& qq, long long count) {
  return SummariesPath(qq, NumberToText(count));
}

long long CutBlogCount(const Text& answer) {
  // The found flag is not needed: the two "not found" texts read as 0.
  return TextToInteger(TextBetweenChecked(answer, "{\"totalNum\":", ",\n\"hostFlag\""));
}

Text CutListPart(const Text& answer) {
  const int p = FindText(answer, "[");
  const int q = FindText(answer, "]");
  // Example: for "x[ab]", p is 1 and q is 4, so MidText(answer, 2, 2) gives "ab".
  return MidText(answer, p + 1, q - p - 1);
}

Text CleanUpSummaries(const Text& answer) {
  Text t = CutListPart(answer);
  t = ReplaceAll(t, "\"", "");
  t = ReplaceAll(t, "\r\n", "");
  t = ReplaceAll(t, ",", "");
  t = ReplaceAll(t, "{", "<img ");
  // Quotes and commas go before the braces are replaced, so {"title":"A","commentNum":0} becomes
  // "<img title:AcommentNum:0/>". Fields run together, which is why each cut ends at the next
  // key's name.
  t = ReplaceAll(t, "}", "/>\r\n");
  return t;
}

std::vector<BlogRow> CutBlogRows(const Text& answer) {
  const std::vector<Text> tags = MatchTexts(CleanUpSummaries(answer), kSummaryTagPattern);
  std::vector<BlogRow> rows;
  rows.reserve(tags.size());
  // i starts at 1 so that the first row's number is "1".
  for (std::size_t i = 1; i <= tags.size(); ++i) {
    const Text& m = tags[i - 1];
    BlogRow row;
    row.number = NumberToText(static_cast<long long>(i));
    row.title = DropLastChar(TextBetween(m, "title:", "commentNum"));
    row.category = DropLastChar(TextBetween(m, "cate:", "cateHex"));
    row.pubTime = TextBetween(m, "pubTime:", "cate");
    row.blogId = TextBetween(m, "blogId:", "blogType");
    rows.push_back(std::move(row));
  }
  return rows;
}

Text BlogCountMessage(long long n) {
  return JoinTexts({ToGbk("该QQ总共有日志 "), NumberToText(n), ToGbk(" 篇")});
}

Text NoBlogMessage() { return ToGbk("很遗憾，没有找到文章，可能该空间没有设置为允许所有人访问！"); }

Text EnterQqMessage() { return ToGbk("请输入QQ号码！"); }
