#include "video/VideoDiscovery.h"

#include "net/Conversions.h"
#include "net/ParseState.h"
#include "net/PatternScan.h"
#include "platform/Gbk.h"

namespace {

constexpr std::string_view kTitleEntry = "false;(.*?)<!-- 右边功能选项 -->";
constexpr std::string_view kPlayerEntry = "enablecontextmenu(.*?)</p>";

// The title list is script text: every quote of its HTML stands behind a backslash.
constexpr std::string_view kTitleLeft = "<span title=\\\"";
constexpr std::string_view kTitleRight = " -- 发表于";

}  // namespace

Text TitleListRequestPath(const Text& qq, long long page, const Text& styleHost,
                          const Text& imageHost, const Text& blogHost) {
  return JoinTexts({"/cgi-bin/blognew/blog_output_titlelist?uin=", qq,
                    "&vuin=0&property=GoRE&getall=1&styledm=", styleHost, "&imgdm=", imageHost,
                    "&bdm=", blogHost, "&category=&num=15&sorttype=0&arch=0&from=",
                    NumberToText((page - 1) * kTitlesPerPage), "&maxlen=68&v=1"});
}

Text ArticleRequestPath(const Text& qq, const Text& blogId) {
  return JoinTexts({"/cgi-bin/blognew/blog_output_data?uin=", qq, "&blogid=", blogId});
}

std::vector<TitleRow> CutTitleRows(const Text& page, long long pageNumber) {
  SharedParse().ParseBuffer = page;
  const int n = ScanMatches(ToGbk(kTitleEntry));
  const Text titleRight = ToGbk(kTitleRight);
  std::vector<TitleRow> rows;
  rows.reserve(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) {
    const Text m = MatchText(i - 1);
    TitleRow row;
    row.number = NumberToText((pageNumber - 1) * kTitlesPerPage + i);
    row.title = RemoveSpaces(TextBetween(m, kTitleLeft, titleRight));
    row.blogId = TextBetween(m, "selectBlog(", ");return");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Text> CutVideoAddresses(const Text& articlePage) {
  SharedParse().ParseBuffer = articlePage;
  const int n = ScanMatches(kPlayerEntry);
  std::vector<Text> addresses;
  for (int i = 0; i < n; ++i) addresses.push_back(TextBetween(MatchText(i), "src=\"", "\" "));
  return addresses;
}

Text VideoCountMessage(long long n) {
  return JoinTexts({ToGbk("该空间共有 "), NumberToText(n), ToGbk(" 个视频")});
}
