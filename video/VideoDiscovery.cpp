/*
 * Builds the blog service's request paths and cuts its answers into the rows of the video listing.
 * The listing job fetches title pages in order and turns each into TitleRows with CutTitleRows. It
 * stops on a short page or one that RepeatsPage matches. It then fetches each article and lists
 * the players CutVideoAddresses finds in it.
 */
#include "video/VideoDiscovery.h"

#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"

namespace {

// The non-greedy group takes each title entry up to the next marker comment. The pattern is
// converted to GBK in TitleEntryPattern because the pages are GBK.
constexpr std::string_view kTitleEntry = "false;(.*?)<!-- 右边功能选项 -->";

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

Text TitleEntryPattern() { return ToGbk(kTitleEntry); }

std::vector<TitleRow> CutTitleRows(const Text& page, long long pageNumber) {
  const std::vector<Text> entries = MatchTexts(page, TitleEntryPattern());
  const Text titleRight = ToGbk(kTitleRight);
  std::vector<TitleRow> rows;
  rows.reserve(entries.size());
  for (std::size_t i = 1; i <= entries.size(); ++i) {
    const Text& m = entries[i - 1];
    TitleRow row;
    // Numbers run across pages: the second entry of page 2 gets 15 + 2 = 17.
    row.number = NumberToText((pageNumber - 1) * kTitlesPerPage + static_cast<long long>(i));
    row.title = RemoveSpaces(TextBetween(m, kTitleLeft, titleRight));
    row.blogId = TextBetween(m, "selectBlog(", ");return");
    rows.push_back(std::move(row));
  }
  return rows;
}

bool RepeatsPage(const std::vector<TitleRow>& page, const std::vector<TitleRow>& before) {
  // An empty page is never a repeat; the short-page rule of the listing ends the pass on it
  // instead.
  if (page.empty() || page.size() != before.size()) return false;
  for (std::size_t i = 0; i < page.size(); ++i)
    if (page[i].title != before[i].title || page[i].blogId != before[i].blogId) return false;
  return true;
}

std::vector<Text> CutVideoAddresses(const Text& articlePage) {
  std::vector<Text> addresses;
  for (const Text& entry : MatchTexts(articlePage, kPlayerEntryPattern))
    addresses.push_back(TextBetween(entry, "src=\"", "\" "));
  return addresses;
}

Text VideoCountMessage(long long n) {
  return JoinTexts({ToGbk("该空间共有 "), NumberToText(n), ToGbk(" 个视频")});
}
