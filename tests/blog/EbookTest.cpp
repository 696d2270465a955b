// The e-book's texts and the text export's names, without widgets or files.
#include <gtest/gtest.h>

#include "blog/BlogPages.h"
#include "blog/Ebook.h"
#include "blog/PlainText.h"
#include "platform/Gbk.h"

namespace {

// G returns ToGbk of a UTF-8 literal, so the expected texts carry the same bytes as the GBK values
// the builders take and return.
Text G(const char* utf8) { return ToGbk(utf8); }

// Fixed start that every BuildEbookContents result is expected to begin with, even for no rows;
// lines end in CRLF and the outer list stays open for the entries.
const char kSiteHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML>\r\n"
    "<HEAD><meta name=\"GENERATOR\" content=\"砚溪QQ日志下载器\">\r\n"
    "<!-- Sitemap 1.0 --></HEAD>\r\n<BODY>\r\n<OBJECT type=\"text/site properties\">    \r\n"
    "<param name=\"ImageType\" value=\"Folder\">\r\n</OBJECT>\r\n<UL>";
// Closes the outer list opened by kSiteHead and ends the document with a final CRLF.
const char kSiteTail[] = "\r\n</UL>\r\n</BODY>\r\n</HTML>\r\n";

// Expected entry for a row whose category differs from the previous row's: a named entry for the
// category, then a nested list holding the row's page with its title and relative path.
Text Folder(const char* category, const char* title, const char* local) {
  return G((std::string("\r\n<LI><OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"") +
            category +
            "\"> </OBJECT>\r\n\r\n<UL><LI> <OBJECT type=\"Text/sitemap\"> <param "
            "name=\"Name\" value=\"" +
            title + "\"> <param name=\"Local\" value=\"" + local + "\"></OBJECT></UL>\r\n")
               .c_str());
}

// Expected entry for a row that shares the previous row's category: only the nested list with the
// page, with no new category entry.
Text Alone(const char* title, const char* local) {
  return G((std::string("<UL><LI> <OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"") +
            title + "\"> <param name=\"Local\" value=\"" + local + "\"></OBJECT></UL>\r\n")
               .c_str());
}

// Rows in categories X, X, Y: rows one and three open folders and row two goes alone. Each Local
// path is category, backslash, title and then number plus ".html", so "A" with number "2" gives
// X\A2.html.
TEST(EbookContents, GroupsRowsByCategoryAsTheExampleShows) {
  const std::vector<EbookRow> rows = {
      {"2", "A", "X", "t"}, {"5", "B", "X", "t"}, {"1", "C", "Y", "t"}};
  EXPECT_EQ(BuildEbookContents(rows), G(kSiteHead) + Folder("X", "A", "X\\A2.html") +
                                          Alone("B", "X\\B5.html") +
                                          Folder("Y", "C", "Y\\C1.html") + kSiteTail);
}

// Each case gives its rows in UTF-8 and its expected entries in GBK; head and tail are added in
// the loop.
TEST(EbookContents, FolderEntriesFollowTheCategoryBytes) {
  struct Case {
    const char* name;
    std::vector<EbookRow> rows;  // UTF-8 here
    Text entries;
  } cases[] = {
      {"empty list", {}, ""},
      {"one category: one folder",
       {{"3", "春游", "生活", ""}, {"1", "夏", "生活", ""}},
       Folder("生活", "春游", "生活\\春游3.html") + Alone("夏", "生活\\夏1.html")},
      // The page of an article without category lies in the account folder: the bare name.
      {"first row without category gets no folder",
       {{"4", "无类", "", ""}, {"2", "B", "b", ""}},
       Alone("无类", "无类4.html") + Folder("b", "B", "b\\B2.html")},
      {"letter case makes two folders",
       {{"1", "a", "Work", ""}, {"2", "b", "work", ""}},
       Folder("Work", "a", "Work\\a1.html") + Folder("work", "b", "work\\b2.html")},
      // Titles go in as the compiler reads them, blanks and '&' included; a quotation mark,
      // which would end the value, as a reference.
      {"quote in a title",
       {{"7", "引号\"标题\"&", "杂 项", ""}},
       Folder("杂 项", "引号&quot;标题&quot;&", "杂 项\\引号&quot;标题&quot;&7.html")},
  };
  // Title and category are converted to GBK field by field, while number and pubTime pass through
  // as given; the case name labels any failure.
  for (const Case& c : cases) {
    std::vector<EbookRow> rows;
    for (const EbookRow& r : c.rows)
      rows.push_back({r.number, G(r.title.c_str()), G(r.category.c_str()), r.pubTime});
    EXPECT_EQ(BuildEbookContents(rows), G(kSiteHead) + c.entries + kSiteTail) << c.name;
  }
}

// No rows give the bare frame with an empty line inside. Each row adds one line in row order, with
// the same Local path as the contents file, so a row without category points at the bare page
// name.
TEST(EbookKeywordIndex, OneEntryPerRowInOrder) {
  EXPECT_EQ(BuildEbookKeywordIndex({}),
            "<HTML><HEAD>\r\n</HEAD><BODY><UL>\r\n\r\n</UL></BODY></HTML>");
  EXPECT_EQ(BuildEbookKeywordIndex({{"2", "A", "X", "t"}, {"9", G("无类"), "", "t"}}),
            G("<HTML><HEAD>\r\n</HEAD><BODY><UL>\r\n"
              "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"A\"><PARAM "
              "NAME=\"Local\" VALUE=\"X\\A2.html\"></OBJECT>\r\n"
              "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"无类\"><PARAM "
              "NAME=\"Local\" VALUE=\"无类9.html\"></OBJECT>\r\n"
              "\r\n</UL></BODY></HTML>"));
  // A quotation mark would end the value.
  EXPECT_EQ(BuildEbookKeywordIndex({{"1", "a\"b", "", "t"}}),
            "<HTML><HEAD>\r\n</HEAD><BODY><UL>\r\n"
            "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"a&quot;b\"><PARAM "
            "NAME=\"Local\" VALUE=\"a&quot;b1.html\"></OBJECT>\r\n"
            "\r\n</UL></BODY></HTML>");
}

// Unlike the contents file, the start page's href uses '/' and percent-encodes a blank as %20 and
// '#' as %23, while the link text keeps them. A row without category gets a bare href and an empty
// cell.
TEST(EbookStartPage, EveryRowLinkedLikeTheIndexPageWithoutTarget) {
  const std::vector<EbookRow> rows = {{"3", G("春 游"), G("生活"), "T"}, {"1", "a#b", "", "U"}};
  EXPECT_EQ(BuildEbookStartPage(rows),
            BlogIndexHead() +
                G("<tr><td width=5%>3</td><td ><A href=\"生活/春%20游3.html\">春 游</a></td>"
                  "<td width=25%>生活</td><td width=25%>T</td></tr>\r\n"
                  "<tr><td width=5%>1</td><td ><A href=\"a%23b1.html\">a#b</a></td>"
                  "<td width=25%></td><td width=25%>U</td></tr>\r\n") +
                BlogIndexTail());
  // No rows leave only the index page's head and tail.
  EXPECT_EQ(BuildEbookStartPage({}), BlogIndexHead() + BlogIndexTail());
  // The start page is a page: its texts are escaped as 目录.html's are.
  EXPECT_EQ(
      EbookStartRow({"1", G("甲&乙<丙"), "<b>", "t&"}),
      G("<tr><td width=5%>1</td><td ><A href=\"%3Cb%3E/甲%26乙%3C丙1.html\">甲&amp;乙&lt;丙</a>"
        "</td><td width=25%>&lt;b&gt;</td><td width=25%>t&amp;</td></tr>\r\n"));
}

// The answer has 34 bytes and its second comma is byte 15. H runs from ten bytes after that comma,
// byte 25, and stops six bytes before the end, leaving "',0]})". H is therefore "'Ann". The title
// is H followed by the fixed suffix and the number, and the nickname drops H's first byte.
TEST(CutNickname, WorkedExample) {
  const std::string answer = "cb({'1':['p',0,-1,0,0,0,'Ann',0]})";
  ASSERT_EQ(answer.size(), 34u);
  const BookNames names = CutNickname(answer, "12345");
  EXPECT_EQ(names.bookTitle, G("'Ann\"的日志    QQ:12345"));
  EXPECT_EQ(names.nickname, "Ann");
  // The e-book's file name is the nickname followed by 的日志.chm.
  EXPECT_EQ(EbookFileName(names.nickname), G("Ann的日志.chm"));
}

TEST(CutNickname, ShortAndOddAnswers) {
  struct Case {
    std::string answer;
    // The expected H, the cut part of the answer that the title starts with.
    Text h;
  } cases[] = {
      {"", ""},  // failed fetch
      // One comma: no second one, so c2 = -1 and H runs from byte 9 for n - 14 bytes.
      {"only one comma, then text", " comma, the"},
      {"a,b,", ""},                    // start beyond the end
      {"a,,123456789XY123456", "XY"},  // c2 = 3: H = bytes 13..14
      {"a,,123456789X123456", "X"},    // one byte: the nickname is empty
  };
  // The number " 1 " is copied into the title with its blanks, and a one-byte or empty H gives an
  // empty nickname.
  for (const auto& c : cases) {
    const BookNames names = CutNickname(c.answer, " 1 ");
    EXPECT_EQ(names.bookTitle, c.h + G("\"的日志    QQ: 1 ")) << c.answer;
    EXPECT_EQ(names.nickname, c.h.size() > 1 ? c.h.substr(1) : "") << c.answer;
  }
}

// Only the blanks at the ends are trimmed, both ASCII and full-width; a blank inside the number
// stays in the query as it is.
TEST(NicknameRequest, TrimsTheNumberOfAsciiAndFullWidthBlanks) {
  EXPECT_EQ(NicknameRequest("http://h", G(" 　12345　 ")),
            "http://h/fcg-bin/cgi_get_portrait.fcg?uins=12345&get_nick=1");
  EXPECT_EQ(NicknameRequest("http://h", "1 2"),
            "http://h/fcg-bin/cgi_get_portrait.fcg?uins=1 2&get_nick=1");
}

// The title goes in verbatim, quote included, while the compiled file name comes from the
// nickname. [FILES] lists only index.html before any files are added.
TEST(EbookProject, SixteenLines) {
  const Text project = BuildEbookProject("Ann", G("'Ann\"的日志    QQ:12345"));
  EXPECT_EQ(
      project,
      G("[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=Ann的日志.chm\r\n"
        "Contents file=内容.hhc\r\nDefault Font=宋体,12,0\r\nDefault topic=index.html\r\n"
        "Display compile progress=No\r\nEnhanced decompilation=Yes\r\nFull-text search=Yes\r\n"
        "Index file=索引.hhk\r\nLanguage=0x804 中文(中国)\r\n"
        "Title='Ann\"的日志    QQ:12345\r\n[FILES]\r\nindex.html\r\n\r\n[INFOTYPES]"));
  // Sixteen lines give fifteen line feeds, since the last line, [INFOTYPES], has no CRLF.
  EXPECT_EQ(std::count(project.begin(), project.end(), '\n'), 15);
  // The given names follow index.html in [FILES], in the order given and each ended by CRLF;
  // index.html in the list is not written twice.
  EXPECT_EQ(ProjectWithFiles(project, {"index.html", G("生活\\春游1.html"), G("生活\\春游0.jpg")}),
            ReplaceAll(project, "[FILES]\r\nindex.html\r\n",
                       G("[FILES]\r\nindex.html\r\n生活\\春游1.html\r\n生活\\春游0.jpg\r\n")));
}

// The path is the folder, a backslash and the e-book file name. An empty nickname still yields a
// name, but any nickname holding a separator, a drive colon or a parent step yields a false value.
TEST(EbookPath, ANicknameNamesOneFileInTheAccountFolder) {
  EXPECT_EQ(EbookPath("/d/dl1", G("小明")), G("/d/dl1\\小明的日志.chm"));
  EXPECT_EQ(EbookPath("/d/dl1", G("奇怪 的名字")), G("/d/dl1\\奇怪 的名字的日志.chm"));
  EXPECT_EQ(EbookPath("/d/dl1", ""), G("/d/dl1\\的日志.chm"));
  for (const char* nickname : {"..\\..\\x", "..\\", "a\\b", "a/b", "/x", "\\x", "C:x", "../x"})
    EXPECT_FALSE(EbookPath("/d/dl1", nickname)) << nickname;
  EXPECT_FALSE(EbookPath("/d/dl1", "\xB4"));  // a lone lead byte is no GBK text
}

// One "../" per folder level of the category, counted by GBK characters; an empty category links
// beside the page.
TEST(PageIndexLink, ReachesTheIndexFromWhereThePageLies) {
  EXPECT_EQ(SavedPageIndexLink(G("生活")), G("../目录.html"));
  EXPECT_EQ(SavedPageIndexLink(""), G("目录.html"));
  EXPECT_EQ(SavedPageIndexLink(G("生活\\旅行")), G("../../目录.html"));
  // 0x5C as the trail byte of a character is no folder separator.
  EXPECT_EQ(SavedPageIndexLink("\x81\x5C"), G("../目录.html"));
  // Pages inside the e-book link to its start page, index.html, instead.
  EXPECT_EQ(EbookPageIndexLink(G("生活")), "../index.html");
  EXPECT_EQ(EbookPageIndexLink(""), "index.html");
}

// The template's own link is index.html, so swapping it back in must restore the template exactly,
// proving that nothing else in the head moved.
TEST(PageIndexLink, OnlyTheLinkOfTheHeadChanges) {
  const Text templ = BlogPageHead();
  const Text head = BlogPageHead(G("../目录.html"));
  const Text link = G("<A href=\"../目录.html\">返回目录</A>");
  ASSERT_NE(head.find(link), Text::npos);
  EXPECT_EQ(ReplaceAll(head, link, G("<A href=\"index.html\">返回目录</A>")), templ);
}

// Only the head's index link changes, to the e-book start page at the category's depth; the
// matching link in the body stays as saved.
TEST(EbookPageText, SwapsTheHeadLinkForTheStartPage) {
  const Text body = G("正文</div><A href=\"../目录.html\">x</A><p><p><p>") + BlogPageTail();
  struct Case {
    Text category;
    Text saved;
    Text inBook;
  } cases[] = {
      {G("生活"), BlogPageHead(G("../目录.html")) + body, BlogPageHead("../index.html") + body},
      {"", BlogPageHead(G("目录.html")) + body, BlogPageHead("index.html") + body},
      // A page saved with the template's link.
      {G("生活"), BlogPageHead() + body, BlogPageHead("../index.html") + body},
      // Not a page of ours: unchanged.
      {G("生活"), "<html>x</html>", "<html>x</html>"},
  };
  // The category decides the depth of the new link, whatever link the saved head had.
  for (const Case& c : cases) EXPECT_EQ(EbookPageText(c.saved, c.category), c.inBook);
}

// Only relative sources are kept, decoded and put behind the category folder, in order of first
// appearance. The repeated 春游0.jpg appears once. URLs, absolute paths, empty sources and names
// that decode to a separator or a parent step are dropped.
TEST(LocalPictureFiles, RelativeNamesDecodedBesideThePage) {
  const Text page =
      G("<img src=\"春游0.jpg\" /><img src=\"井号%23问号%3F百分%25和%261.GIF\" />"
        "<img src=\"http://h/a.jpg\" /><img src=\"春游0.jpg\" /><img src=\"..%5Cx.jpg\" />"
        "<img src=\"%2E%2E\" /><img src=\"/abs.jpg\" /><img src=\"a%2Fb.jpg\" /><img src=\"\" />");
  EXPECT_EQ(LocalPictureFiles(page, G("杂项")),
            (std::vector<Text>{G("杂项\\春游0.jpg"), G("杂项\\井号#问号?百分%和&1.GIF")}));
  // Without a category the name stands alone, and a blank in it is kept.
  EXPECT_EQ(LocalPictureFiles(G("<img src=\"春 游0.jpg\" />"), ""),
            std::vector<Text>{G("春 游0.jpg")});
  // An escape cut short or with non-hex digits stays as written.
  EXPECT_EQ(PercentDecode("a%2"), "a%2");
  EXPECT_EQ(PercentDecode("%41%zz%"), "A%zz%");
}

// Text files mirror the page names under a txt folder, with ".txt" in place of ".html". A page
// without category lies directly in txt.
TEST(TextExportNames, NamedLikeThePageUnderTxt) {
  EXPECT_EQ(TextFilePath("/d/dl1", G("生活"), G("春 游"), "3"), G("/d/dl1\\txt\\生活\\春 游3.txt"));
  EXPECT_EQ(TextFilePath("/d/dl1", "", G("春游"), "3"), G("/d/dl1\\txt\\春游3.txt"));
  EXPECT_EQ(TextCategoryFolder("/d/dl1", G("生活")), G("/d/dl1\\txt\\生活"));
  // There is no category folder for an empty category, and a parent step in a category or title
  // yields no path.
  EXPECT_FALSE(TextCategoryFolder("/d/dl1", ""));
  EXPECT_FALSE(TextFilePath("/d/dl1", "..", "a", "1"));
  EXPECT_FALSE(TextFilePath("/d/dl1", G("杂项"), "..\\..\\x", "1"));
  EXPECT_EQ(TextFolder("/d/dl1"), "/d/dl1\\txt");
}

// </HEAD> goes right before <BODY only when a head is open and a body follows. A closed head, no
// head, no body or empty text leave the page unchanged.
TEST(WithHeadClosed, ClosesAnOpenHeadBeforeTheBody) {
  EXPECT_EQ(WithHeadClosed("<HTML><HEAD><meta x>\r\n<BODY id=b>t</BODY></HTML>"),
            "<HTML><HEAD><meta x>\r\n</HEAD><BODY id=b>t</BODY></HTML>");
  for (const char* same : {"<html><head></head><body>t</body></html>",
                           "<html><body>t</body></html>", "<HTML><HEAD>no body", ""})
    EXPECT_EQ(WithHeadClosed(same), same);
  // A saved blog page leaves its head open, so closing it adds exactly one </HEAD> before its body
  // tag and nothing else.
  const Text page = BlogPageHead(G("../目录.html")) + "t</div>b<p><p><p>" + BlogPageTail();
  const Text closed = WithHeadClosed(page);
  EXPECT_EQ(ReplaceAll(closed, "</HEAD><BODY", "<BODY"), page);
  EXPECT_NE(closed.find("\r\n</HEAD><BODY id=bkk"), Text::npos);
}

}  // namespace
