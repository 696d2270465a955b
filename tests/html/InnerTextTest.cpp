// The innerText of parsed markup, without a browser: the table of cases whose texts are
// Chromium's, a saved page as the download writes it, and the steps that turn innerText into the
// GBK text the export writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Gbk.h"
#include "support/InnerTextCases.h"
#include "html/HtmlTree.h"
#include "html/InnerText.h"

namespace {

// The case's markup alone in a <div> of a page without doctype, and that div's innerText.
std::string CaseText(std::string_view markup) {
  const HtmlTree tree("<html><head><title>t</title></head><body>\n<div id=\"case\">" +
                      std::string(markup) + "</div>\n</body></html>");
  return InnerText(FindElement(tree.Root(), "div"));
}

TEST(InnerText, AsChromiumGivesIt) {
  for (const InnerTextCase& c : kInnerTextCases) EXPECT_EQ(CaseText(c.markup), c.text) << c.name;
}

// A page as the download saves it: head left open, the template's tables around the article,
// CR LF and lone CR line ends, the empty paragraphs before the tail.
TEST(InnerText, OfASavedPage) {
  const std::string page =
      "<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n"
      "<LINK href=\"doda.css\" type=text/css rel=stylesheet>\r\n"
      "<BODY id=bkk>\r\n"
      "<TABLE width=\"95%\">\r\n <TBODY>\r\n  <TR>\r\n    <TD align=right>『<A "
      "href=\"../目录.html\">返回目录</A>』</TD>\r\n  </TR>\r\n </TBODY>\r\n</TABLE>\r\n<BR>\r\n"
      "<TABLE width=\"95%\">\r\n  <TBODY>\r\n  <TR>\r\n    <TD align=middle><BR>\r\n"
      "      <DIV id=content align=left><div style=\"font-size:24px;\" >全角　空格</div>"
      "<div id=\"blogContainer\">\r <div id=\"blogDetailDiv\">\r"
      "<p>　　第一段，&nbsp;&nbsp;两个不换行空格。</p>\r\n"
      "<p><embed src=\"x.flv\" width=\"480\" height=\"400\"></embed></p>\r\n"
      "<p>全文完。</p>\r\n</div>\r\n</div>\r\n<p><p><p></DIV></TD></TR>\r\n  </TBODY>\r\n"
      "</TABLE>\r\n<TABLE width=\"95%\"> \r\n  <TBODY>\r\n  <TR>\r\n    <TD align=center><A "
      "href=\"https://example.org/\">砚溪QQ空间下载器 </a></TD>\r\n  </TR>\r\n  </TBODY>\r\n"
      "</TABLE>\r\n</BODY></HTML>\r\n";
  EXPECT_EQ(PageInnerText(ToGbk(page)),
            "『返回目录』\n\n\n\n\n全角　空格\n\n　　第一段，\xC2\xA0\xC2\xA0两个不换行空格。\n\n"
            "全文完。\n\n砚溪QQ空间下载器");
}

// Markup nested deeper than a browser nests it (an old editor's unclosed tags, or a hostile page)
// keeps every word that shows, in its order; past 512 levels the tree stands flattened, so no
// reader's recursion goes deeper, and what is not shown stays out.
TEST(InnerText, DeepNestingKeepsEveryShownWordInOrder) {
  for (int depth : {300, 600, 20000}) {
    SCOPED_TRACE(depth);
    std::string markup = "<html><body><div>";
    for (int i = 1; i <= depth; ++i) markup += "<span>w" + std::to_string(i) + " ";
    markup +=
        "<script>hidden()</script><span style=\"display: none\"><b>gone</b></span>"
        "<p>end</p>";
    const HtmlTree tree(markup);
    EXPECT_EQ(tree.Flattened(), depth > 510);
    int deepest = 0;
    for (const xmlNode* n = tree.Root(); n;) {
      int d = 0;
      for (const xmlNode* p = n; p; p = p->parent) ++d;
      deepest = std::max(deepest, d);
      if (n->children) {
        n = n->children;
        continue;
      }
      while (n && !n->next) n = n->parent;
      if (n) n = n->next;
    }
    EXPECT_LE(deepest, 520);
    const std::string text = InnerText(tree.Root());
    std::size_t at = 0;
    for (int i = 1; i <= depth; ++i) {
      // A blank ends each word but the last, whose blank collapses before the paragraph.
      const std::size_t next = text.find("w" + std::to_string(i) + (i < depth ? " " : "\n"), at);
      ASSERT_NE(next, std::string::npos) << "w" << i;
      at = next;
    }
    EXPECT_TRUE(text.ends_with("\n\nend")) << text.substr(text.size() - 40);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_EQ(text.find("gone"), std::string::npos);
  }
}

TEST(InnerText, NoMarkupGivesNoText) {
  EXPECT_EQ(PageInnerText(""), "");
  EXPECT_EQ(InnerText(nullptr), "");
  // An element that is not rendered gives its text content.
  const HtmlTree tree("<p>a<span style=\"display:none\"> b\n c </span></p>");
  EXPECT_EQ(InnerText(FindElement(tree.Root(), "span")), " b\n c ");
}

TEST(GbkTextOf, LineFeedsBecomeCrLfAndWhatGbkLacksIsSaid) {
  struct Case {
    const char* name;
    std::string innerText;  // UTF-8
    Text gbk;
  } cases[] = {
      {"line feeds", "a\nb\n\nc\n", "a\r\nb\r\n\r\nc\r\n"},
      {"ideographic space kept", "\xE3\x80\x80\xE3\x80\x80x", "\xA1\xA1\xA1\xA1x"},
      {"no-break space as a blank, one each", "a\xC2\xA0\xC2\xA0 b", "a   b"},
      {"tab kept", "a\tb", "a\tb"},
      {"Chinese", "全文完。", ToGbk("全文完。")},
      {"no GBK code: the default character",
       "a\xF0\x9F\x98\x80"
       "b\xE2\x80\x8B"
       "c",
       "a?b?c"},
      {"euro sign is GBK's 0x80", "\xE2\x82\xAC", "\x80"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkTextOf(c.innerText), c.gbk) << c.name;
}

}  // namespace
