// The text side of the blog download: cuts, page and index texts, links, picture names, rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "blog/BlogPages.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

// Literals are written in UTF-8 and turned into GBK here, so each expectation holds the same GBK
// bytes that the functions under test take and give back.
Text G(const char* utf8) { return ToGbk(utf8); }

// The cast to unsigned char keeps GBK bytes of 0x80 and above from reaching tolower as negative
// values. tolower changes only ASCII letters, so multi-byte characters pass through unchanged.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// How often an opening tag ("<table" followed by a blank or '>') and its closing tag occur.
int Opened(const std::string& html, const std::string& tag) {
  const std::string lower = Lower(html);
  int n = 0;
  for (std::size_t p = lower.find("<" + tag); p != std::string::npos;
       p = lower.find("<" + tag, p + 1)) {
    // The index is the byte right after "<"+tag. When the tag ends the string, that index is
    // size(), where a std::string reads '\0', so the match is not counted.
    const char next = lower[p + tag.size() + 1];
    if (next == ' ' || next == '>' || next == '\r' || next == '\n') ++n;
  }
  return n;
}
// Counts only the exact "</tag>". A closing tag that carries a blank before '>' is not counted.
int Closed(const std::string& html, const std::string& tag) {
  const std::string lower = Lower(html);
  int n = 0;
  for (std::size_t p = lower.find("</" + tag + ">"); p != std::string::npos;
       p = lower.find("</" + tag + ">", p + 1))
    ++n;
  return n;
}

// The markers are copied into Text so the case table can join them to other pieces with +.
const Text kBodyStart(kBlogBodyStart);
const Text kBodyEnd(kBlogBodyEnd);
const Text kWrapStart(kBlogWrapperStart);
const Text kWrapEnd(kBlogWrapperEnd);

// The result is the host, then the fixed cgi path, with uin, blogid and the constant g_tk appended
// in that order.
TEST(BlogArticleAddress, CarriesNumberIdAndFixedToken) {
  EXPECT_EQ(BlogArticleAddress("http://127.0.0.1:9", "12345", "1300000001"),
            "http://127.0.0.1:9/cgi-bin/blognew/blog_output_data?uin=12345&blogid=1300000001"
            "&g_tk=386042917");
}

// Wherever the wrapper text appears, between its markers or on its own, it becomes one blank. So
// in the first case "b" + wrapper + "c" turns into "b c". An answer without markers, empty or an
// error page, gives a single blank.
TEST(CutArticleBody, MarkersPresentOrMissing) {
  const Text wrapper = "<div>share</div>\r\n";
  struct Case {
    const char* name;
    Text answer;
    Text body;
  } cases[] = {
      {"body with wrapper",
       "head" + kBodyStart + "a" + kWrapStart + wrapper + kWrapEnd + "b" + wrapper + "c" +
           kBodyEnd + "tail",
       "a" + kWrapStart + " " + kWrapEnd + "b c"},
      {"no wrapper", "x" + kBodyStart + "plain" + kBodyEnd, "plain"},
      {"empty answer of a failed fetch", "", " "},
      {"error page without markers", "<html>404 Not Found</html>", " "},
      {"body end missing", kBodyStart + "text", G("未找到右边内容")},
      {"body start missing", "text" + kWrapStart + "w" + kWrapEnd + kBodyEnd, G("未找到左边内容")},
      // Without either marker pair both cuts give the same text, which the removal blanks out.
      {"body start and wrapper missing", "text" + kBodyEnd, " "},
      // The right marker is looked for in the whole answer, so one before the left gives nothing.
      {"body end before body start", kBodyEnd + "x" + kBodyStart + "y", ""},
  };
  // The case name is streamed into the failure message, so a failing row can be told apart.
  for (const Case& c : cases) EXPECT_EQ(CutArticleBody(c.answer), c.body) << c.name;
}

// Each sample page must cut to its sample body with the sample wrapper replaced by one blank,
// which is the same rule the table above checks.
TEST(CutArticleBody, AgreesWithTheSampleArticlePages) {
  const sample::Account* account = sample::FindAccount("20001");
  ASSERT_NE(account, nullptr);
  for (const sample::Article& article : account->articles) {
    const Text page = sample::ArticlePage(*account, article, "http://127.0.0.1:1");
    const Text body = sample::ArticleBody(*account, article, "http://127.0.0.1:1");
    EXPECT_EQ(CutArticleBody(page), ReplaceAll(body, sample::ArticleWrapper(), " "));
  }
}

// Every picture tag whatever the case of its letters and however it closes, as the editors of
// every time wrote them; its address is the first src attribute's value, quoted or not.
TEST(PictureAddresses, EveryPictureTagWhateverItsCaseAndItsClose) {
  // The expected list keeps duplicates and order, nine entries in all. src="" gives "", and so
  // does a tag without any src. data-src is skipped in favour of the later src. "<image" and
  // "<imgx" are not picture tags. An unquoted value runs up to the blank or '>', which keeps the
  // trailing '/' of "last.jpg/".
  const Text body =
      "<p><img src=\"http://h/a.jpg\" border=\"0\" /></p>\r\n"
      "<IMG src=\"http://h/caps.jpg\" />\r\n"
      "<img src=\"http://h/b.gif\">\r\n<p>text</p><br/>\r\n"  // closed by a plain '>'
      "<P><IMG SRC=http://h/old.jpg border=0></P>\r\n"        // capitals, no quotes
      "<Img\r\nalt='1 > 0' Src = 'http://h/single.png'>"      // '>' in a quoted value
      "<img alt=\"x\" data-src=\"no\" src=\"http://h/a.jpg\" />"
      "<img src=\"\" />"
      "<image src=\"http://h/not-a-tag.jpg\"><imgx src=\"http://h/nor-this.jpg\">"
      "<img alt=\"no address\">"
      "<img src=http://h/last.jpg/>";
  EXPECT_EQ(PictureAddresses(body),
            (std::vector<Text>{"http://h/a.jpg", "http://h/caps.jpg", "http://h/b.gif",
                               "http://h/old.jpg", "http://h/single.png", "http://h/a.jpg", "", "",
                               "http://h/last.jpg/"}));
  // A single blank, which is what a failed cut returns, yields no addresses.
  EXPECT_TRUE(PictureAddresses(" ").empty());
  // GBK bytes in and around the tag belong to their characters.
  EXPECT_EQ(PictureAddresses(G("<p>图<IMG SRC=\"http://h/图.jpg\" alt=图>图</p>")),
            std::vector<Text>{G("http://h/图.jpg")});
}

// Only the title is escaped. The body is joined as is, between "</div>" and three "<p>" before the
// tail.
TEST(BuildBlogPage, HeadTitleBodyTail) {
  const Text title = G("春游记");
  const Text body = G("<p>正文</p>");
  EXPECT_EQ(BuildBlogPage(title, body, "index.html"),
            BlogPageHead() + title + "</div>" + body + "<p><p><p>" + BlogPageTail());
  // The title is text of the page, whatever it holds; the body is the article's own markup.
  EXPECT_EQ(BuildBlogPage(G("甲&乙<丙"), body, "index.html"),
            BlogPageHead() + G("甲&amp;乙&lt;丙") + "</div>" + body + "<p><p><p>" + BlogPageTail());
}

// Only the five markup bytes < > & " ' become references. GBK text, including a full-width blank,
// is returned byte for byte, and empty input gives empty output.
TEST(EscapeMarkup, MarkupBytesBecomeReferencesTheRestStays) {
  EXPECT_EQ(EscapeMarkup("<script>a&b</script> \"x\" 'y'"),
            "&lt;script&gt;a&amp;b&lt;/script&gt; &quot;x&quot; &#39;y&#39;");
  EXPECT_EQ(EscapeMarkup(G("全角　空格 春游")), G("全角　空格 春游"));
  EXPECT_EQ(EscapeMarkup("\x81\x5C\x95\x7C"), "\x81\x5C\x95\x7C");
  EXPECT_EQ(EscapeMarkup(""), "");
}

// rfind(..., 0) == 0 works as a starts-with test. The head must begin with the gb2312 meta line
// and the stylesheet link.
TEST(BlogTemplates, PageHeadIsTheFixedText) {
  const Text& head = BlogPageHead();
  EXPECT_EQ(
      head.rfind("<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; "
                 "charset=gb2312'>\r\n<LINK href=\"doda.css\" type=text/css rel=stylesheet>\r\n",
                 0),
      0u);
  EXPECT_NE(head.find(G("align=right>『<A href=\"index.html\">返回目录</A>』</TD>\r\n")),
            std::string::npos);
  EXPECT_TRUE(
      head.ends_with("    <TD align=middle><BR>\r\n      <DIV id=content align=left><div "
                     "style=\"font-size:24px; margin:50px;\" >"));
  // Fifteen '\n' bytes pin the line count, so an added or dropped line in the template fails here.
  EXPECT_EQ(std::count(head.begin(), head.end(), '\n'), 15);
}

TEST(BlogTemplates, IndexHeadIsTheFixedText) {
  const Text& head = BlogIndexHead();
  // The index head must start with the XHTML 1.0 Transitional doctype and end with the opening of
  // the listing table that the rows go into.
  EXPECT_EQ(head.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n",
                       0),
            0u);
  EXPECT_NE(head.find(G("<title>日志列表</title>")), std::string::npos);
  EXPECT_NE(head.find("</style></head>\r\n<body  bgColor=#ffffff leftMargin=5 topMargin=0>\r\n"),
            std::string::npos);
  EXPECT_TRUE(
      head.ends_with("<table width=\"80%\" border=\"1\" bordercolordark=#F0fFFF cellspacing=0 "
                     "bordercolor=#d6d6d6 align=\"center\">"));
}

// "t</div>" closes the div that the page head leaves open. "p" is not in the list, because the
// three "<p>" before the tail are never closed.
TEST(BlogTemplates, TailsCloseWhatTheHeadsOpen) {
  const std::string page = BlogPageHead() + "t</div>b<p><p><p>" + BlogPageTail();
  for (const char* tag : {"html", "body", "table", "tbody", "tr", "td", "div"})
    EXPECT_EQ(Opened(page, tag), Closed(page, tag)) << "page " << tag;
  const std::string index = BlogIndexHead() + BlogIndexTail();
  for (const char* tag : {"html", "head", "body", "table", "div"})
    EXPECT_EQ(Opened(index, tag), Closed(index, tag)) << "index " << tag;
}

// Both tails must carry the program link as an href, and neither may contain a script tag in any
// letter case.
TEST(BlogTemplates, TailsLinkToTheProgramWithoutScripts) {
  const Text link = Text("href=\"") + kProgramAddress + "\"";
  for (const Text* tail : {&BlogPageTail(), &BlogIndexTail()}) {
    EXPECT_NE(tail->find(link), std::string::npos);
    EXPECT_EQ(Lower(*tail).find("<script"), std::string::npos);
  }
  const Text& tail = BlogPageTail();
  // The link text ends with one blank, and the second table tag's line with a blank.
  EXPECT_NE(tail.find(G("下载器 </a>")), std::string::npos);
  // Both searches run on the lowered tail, so "TABLE" counts too. Starting the second search at
  // first + 1 skips the first match.
  std::size_t first = Lower(tail).find("table");
  std::size_t second = Lower(tail).find("table", first + 1);
  ASSERT_NE(second, std::string::npos);
  std::size_t lineEnd = tail.find("\r\n", second);
  ASSERT_NE(lineEnd, std::string::npos);
  // The byte before CRLF must be a blank, and the byte before that must not be, so exactly one
  // trailing blank is allowed.
  EXPECT_EQ(tail[lineEnd - 1], ' ');
  EXPECT_NE(tail[lineEnd - 2], ' ');
}

// The link is the escaped category, '/', then the escaped title followed by the number and
// ".html". The cells hold the same values escaped as markup, so "c#d" becomes "c%23d" in the link
// but stays "c#d" in its cell.
TEST(BlogIndexRow, WorkedExampleWithQuotedLink) {
  EXPECT_EQ(BlogIndexRow("3", G("春游记"), G("生活"), "T"),
            G("<tr><td width=5%>3</td><td ><A target=\"_blank\" href=\"生活/春游记3.html\">春游记"
              "</a></td><td width=25%>生活</td><td width=25%>T</td></tr>\r\n"));
  // The cells keep the title's characters, escaped as text; the link is escaped as a link.
  EXPECT_EQ(BlogIndexRow("12", "a b", "c#d", "2013-01-01 10:00"),
            "<tr><td width=5%>12</td><td ><A target=\"_blank\" href=\"c%23d/a%20b12.html\">a b"
            "</a></td><td width=25%>c#d</td><td width=25%>2013-01-01 10:00</td></tr>\r\n");
  EXPECT_EQ(
      BlogIndexRow("1", G("甲&乙<丙"), "<b>", "t&"),
      G("<tr><td width=5%>1</td><td ><A target=\"_blank\" href=\"%3Cb%3E/甲%26乙%3C丙1.html\">"
        "甲&amp;乙&lt;丙</a></td><td width=25%>&lt;b&gt;</td><td width=25%>t&amp;</td>"
        "</tr>\r\n"));
  // Without a page: the title alone, escaped the same way.
  EXPECT_EQ(BlogIndexRow("1", G("甲&乙<丙"), "", "t", ""),
            G("<tr><td width=5%>1</td><td >甲&amp;乙&lt;丙</td><td width=25%></td>"
              "<td width=25%>t</td></tr>\r\n"));
  // The whole index is the head, then the rows text exactly as given, then the tail.
  EXPECT_EQ(BuildBlogIndex("R"), BlogIndexHead() + "R" + BlogIndexTail());
}

// ASCII bytes outside names are written as %XX in upper-case hex, for example '#' becomes %23 and
// DEL becomes %7F. A GBK lead byte takes its trail byte along unescaped, and a lone lead byte at
// the end is kept.
TEST(EscapeLinkPart, SpecialBytesEscapedCharactersKept) {
  struct Case {
    Text part;
    Text link;
  } cases[] = {
      {G("春 游 记"), G("春%20游%20记")},
      {G("全角　空格"), G("全角　空格")},  // a double-byte blank is a character of the name
      {"#?%&", "%23%3F%25%26"},
      {"\"quoted\" 'single'", "%22quoted%22%20%27single%27"},
      {"<b>", "%3Cb%3E"},
      {"..\\..\\x", "..%5C..%5Cx"},
      {"a/b", "a%2Fb"},
      {"c:d", "c%3Ad"},
      {"tab\there\x7F", "tab%09here%7F"},
      {"[{|}]^`", "%5B%7B%7C%7D%5D%5E%60"},
      {"plain-name_1.html", "plain-name_1.html"},
      // Trail bytes that look like '\' or '|' belong to their character.
      {"\x81\x5C\x95\x7C", "\x81\x5C\x95\x7C"},
      {"end\x81", "end\x81"},
      {"", ""},
  };
  // The raw part is streamed into the failure message, so a failing case can be found.
  for (const Case& c : cases) EXPECT_EQ(EscapeLinkPart(c.part), c.link) << c.part;
  // The category and the title are escaped separately and joined with '/', so the blanks inside
  // each of them become %20.
  EXPECT_EQ(BlogIndexLink(G("我的 分类"), G("春 游 记"), "1"), G("我的%20分类/春%20游%20记1.html"));
}

// Only the exact bytes "GIF" at the start give "GIF". Lower case, shorter input, PNG and JPEG all
// fall back to "jpg". "G\0F" is built with a length of 3 so that the null byte is part of the
// comparison.
TEST(PictureExtension, GifOnlyByItsFirstThreeBytes) {
  struct Case {
    std::string bytes;
    const char* extension;
  } cases[] = {
      {"GIF89a\x01\x00", "GIF"},
      {"GIF87a", "GIF"},
      {"GIF", "GIF"},
      {"gif89a", "jpg"},
      {"GI", "jpg"},
      {"", "jpg"},
      {"\xFF\xD8\xFF\xE0", "jpg"},
      {"\x89PNG\r\n\x1A\n", "jpg"},
      {std::string("G\0F", 3), "jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureExtension(c.bytes), c.extension) << c.bytes;
}

// The local name is the title, then the decimal index, then '.' and the extension, with blanks
// kept. Index 12 with "jpg" gives "秋游12.jpg".
TEST(PictureLocalName, TitleIndexExtension) {
  EXPECT_EQ(PictureLocalName(G("春游记"), 0, "GIF"), G("春游记0.GIF"));
  EXPECT_EQ(PictureLocalName(G("秋游"), 12, "jpg"), G("秋游12.jpg"));
  EXPECT_EQ(PictureLocalName(G("春 游"), 3, "jpg"), G("春 游3.jpg"));
  EXPECT_EQ(BlogPageFileName(G("春 游"), "7"), G("春 游7.html"));
}

// Each row replaces every occurrence in one left-to-right pass, and inserted text is never
// searched again. So "a.jpg" becomes "a.jpg0.jpg" only once per occurrence, a prefix of a longer
// address is replaced too, and an empty address or an address already rewritten changes nothing.
TEST(RewritePictureAddresses, EndsAndReplacesEveryOccurrenceOnce) {
  struct Case {
    const char* name;
    Text page;
    std::vector<PictureRewrite> rewrites;
    Text result;
  } cases[] = {
      {"every occurrence",
       "<img src=\"http://h/a.jpg\" /><img src=\"http://h/a.jpg\" />",
       {{"http://h/a.jpg", "t0.jpg"}},
       "<img src=\"t0.jpg\" /><img src=\"t0.jpg\" />"},
      {"empty address changes nothing", "<img src=\"\" />x", {{"", "t0.jpg"}}, "<img src=\"\" />x"},
      {"address inside its own local name",
       "src=\"a.jpg\" src=\"a.jpg\"",
       {{"a.jpg", "a.jpg0.jpg"}},
       "src=\"a.jpg0.jpg\" src=\"a.jpg0.jpg\""},
      {"part of a longer address",
       "src=\"http://h/a.jpg\" src=\"http://h/a.jpg?big\"",
       {{"http://h/a.jpg", "t0.jpg"}},
       "src=\"t0.jpg\" src=\"t0.jpg?big\""},
      {"second row of the same address finds nothing",
       "src=\"http://h/a\" src=\"http://h/a\"",
       {{"http://h/a", "t0.jpg"}, {"http://h/a", "t1.jpg"}},
       "src=\"t0.jpg\" src=\"t0.jpg\""},
      {"in order",
       "src=\"http://h/1\" src=\"http://h/2\"",
       {{"http://h/1", G("春游0.jpg")}, {"http://h/2", G("春游1.GIF")}},
       G("src=\"春游0.jpg\" src=\"春游1.GIF\"")},
      {"nothing to do", "page", {}, "page"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RewritePictureAddresses(c.page, c.rewrites), c.result) << c.name;
}

}  // namespace

// A file path joins the category with '\' and a link joins it with '/'. An empty category gives
// the bare file name in both.
TEST(BlogPagesPaths, ArticleWithoutCategoryHasNoFolderPart) {
  EXPECT_EQ(InCategory(ToGbk("生活"), ToGbk("春游1.html")), ToGbk("生活\\春游1.html"));
  EXPECT_EQ(InCategory("", ToGbk("春游1.html")), ToGbk("春游1.html"));
  EXPECT_EQ(BlogIndexLink("", ToGbk("春 游"), "1"), ToGbk("春%20游1.html"));
  EXPECT_EQ(BlogIndexLink(ToGbk("生活"), ToGbk("春游"), "1"), ToGbk("生活/春游1.html"));
}
