// The EPUB's parts without windows: the saved page as XHTML (every awkward markup gives a document
// that an XML parser takes and whose elements stand where XHTML allows them), the references it
// keeps, the package texts, the container's first entry, and whole books built from folders made
// here, checked with epubcheck.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "EpubReadBack.h"
#include "blog/BlogPages.h"
#include "blog/Epub.h"
#include "blog/EpubBook.h"
#include "blog/EpubWriter.h"
#include "blog/EpubXhtml.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;
using Kind = PageReference::Kind;

// Each UTF-8 literal goes through ToGbk, so pages, titles and categories reach the functions under
// test as the GBK Text they take, the same form that MarkupCase.page is marked as holding.
Text G(const char* utf8) { return ToGbk(utf8); }

// References as a book would resolve them: web addresses stay, the index pages lead to the
// contents page, other.html to another page, here.jpg is a picture inside the book.
XhtmlPageRefs StandInRefs() {
  // Each callback maps one href or src to a PageReference. Anything unmatched gets a
  // default-constructed one; the markup cases expect such links to keep only their words and such
  // pictures to become the missing-picture marker, as with nowhere.html and gone.jpg.
  XhtmlPageRefs refs;
  refs.link = [](std::string_view href) -> PageReference {
    if (auto web = WebAddress(href)) return {Kind::Outside, *web};
    // Both spellings are accepted: a page inside a category folder reaches the index one level up,
    // and a page at the top reaches it directly, as the ResolvePageReference cases show.
    if (href == "../目录.html" || href == "目录.html") return {Kind::InBook, "nav.xhtml"};
    if (href == "other.html") return {Kind::InBook, "p0002.xhtml"};
    return {};
  };
  refs.picture = [](std::string_view src) -> PageReference {
    if (auto web = WebAddress(src)) return {Kind::Outside, *web};
    // The epubcheck test writes a real picture under this name beside the pages, so the same
    // markup case also finds a picture when it is built into a whole book.
    if (src == "here.jpg") return {Kind::InBook, "images/i0001.jpg"};
    return {};
  };
  return refs;
}

// What the XHTML content model of an EPUB forbids and the conversion must never write: elements
// and attributes outside what it keeps, blocks inside phrasing content, lists and tables with
// other children than theirs, a link inside a link.
class ContentModel {
 public:
  // The constructor does all the work. problems ends up holding one string per breach and stays
  // empty only for a document that passed. Only the root's children named body are walked, so the
  // head is never checked.
  explicit ContentModel(const std::string& xhtml) {
    // The flags match epub_test::XmlProblem, so a document refused here is one that XmlProblem
    // also reports. NOERROR and NOWARNING keep libxml2 from printing its complaints.
    doc_ = xmlReadMemory(xhtml.data(), static_cast<int>(xhtml.size()), nullptr, "UTF-8",
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc_) {
      // A failed parse stops the check with a single problem, so a document that is not XML never
      // passes with an empty list.
      problems.push_back("not well-formed XML: " + epub_test::XmlProblem(xhtml));
      return;
    }
    const xmlNode* html = xmlDocGetRootElement(doc_);
    // body starts the walk as a flow container (phrasingOnly false) with no enclosing link.
    for (const xmlNode* n = html->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && Name(n) == "body") Check(n, false, false);
  }
  ~ContentModel() { xmlFreeDoc(doc_); }
  std::vector<std::string> problems;

 private:
  // libxml2 stores names as UTF-8 xmlChar; the cast reads them as plain chars for comparison with
  // the sets below.
  static std::string Name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

  // The walk is recursive. phrasingOnly says the parent allows only phrasing elements, and inLink
  // says some ancestor is an a. Both flags are passed down, so a breach is found at any depth, not
  // just among direct children.
  void Check(const xmlNode* parent, bool phrasingOnly, bool inLink) {
    // An element in neither set is reported as "element name". The flow set also holds list and
    // table parts, so a stray li or td is not reported by this check; the onlyChildren map below
    // catches them instead.
    static const std::set<std::string> phrasing = {
        "a",      "abbr", "b",   "bdi",  "br",  "cite", "code", "dfn",   "em",
        "i",      "img",  "kbd", "mark", "q",   "s",    "samp", "small", "span",
        "strong", "sub",  "sup", "u",    "var", "wbr",  "ins",  "del"};
    static const std::set<std::string> flow = {
        "div",     "p",  "h1", "h2", "h3",    "h4", "h5", "h6", "pre", "blockquote",
        "address", "ul", "ol", "li", "table", "tr", "td", "th", "hr",  "body"};
    // Attributes are checked by name alone, on every element. For example, colspan on a p passes,
    // while id on a p gives "p@id".
    static const std::set<std::string> attributes = {"href",    "src",   "alt", "width", "height",
                                                     "title",   "lang",  "dir", "style", "colspan",
                                                     "rowspan", "start", "type"};
    // For these four parents, every element child must come from the listed set and any text
    // counts as a problem. For example, "<ul>散文<li>" yields "text inside ul".
    static const std::map<std::string, std::set<std::string>> onlyChildren = {
        {"ul", {"li"}}, {"ol", {"li"}}, {"table", {"tr"}}, {"tr", {"td", "th"}}};
    const std::string parentName = Name(parent);
    auto only = onlyChildren.find(parentName);
    for (const xmlNode* n = parent->children; n; n = n->next) {
      // Text matters only inside those parents. A run of spaces, tabs, CRs and LFs is allowed, so
      // whitespace between li or tr elements passes.
      if (n->type == XML_TEXT_NODE && only != onlyChildren.end()) {
        const std::string text = reinterpret_cast<const char*>(n->content);
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
          problems.push_back("text inside " + parentName);
      }
      if (n->type != XML_ELEMENT_NODE) continue;
      const std::string name = Name(n);
      // The checks do not exclude one another, so a single element can add several problems, such
      // as an unknown name that also sits inside phrasing content.
      if (!phrasing.count(name) && !flow.count(name)) problems.push_back("element " + name);
      if (phrasingOnly && !phrasing.count(name))
        problems.push_back(name + " inside phrasing content");
      if (only != onlyChildren.end() && !only->second.count(name))
        problems.push_back(name + " inside " + parentName);
      if (inLink && name == "a") problems.push_back("a inside a");
      for (const xmlAttr* a = n->properties; a; a = a->next) {
        const std::string attribute = reinterpret_cast<const char*>(a->name);
        if (!attributes.count(attribute)) problems.push_back(name + "@" + attribute);
      }
      // This decides what n's children may be. Once true, it stays true all the way down. p, pre
      // and h1 to h6 switch it on, and so do phrasing elements other than a, ins and del, which
      // instead pass on their parent's model. For example, a div inside an a directly under body
      // passes, but inside a p the a inherits true and the div is reported.
      const bool holdsPhrasing =
          phrasingOnly || (phrasing.count(name) && name != "a" && name != "ins" && name != "del") ||
          name == "p" || name == "pre" ||
          (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
      // inLink is never reset on the way down, so an a nested anywhere below another a is
      // reported.
      Check(n, holdsPhrasing, inLink || name == "a");
    }
  }

  // The document is owned by the object and freed by the destructor; it is null when parsing
  // failed.
  xmlDocPtr doc_ = nullptr;
};

// Returns what lies between the first "<body>" and the last "</body>", or the whole text when
// either is missing. A body tag with attributes does not match, and then the whole text is
// returned. The 6 is the length of "<body>".
std::string Body(const std::string& xhtml) {
  const std::size_t from = xhtml.find("<body>");
  const std::size_t to = xhtml.rfind("</body>");
  return from == std::string::npos || to == std::string::npos
             ? xhtml
             : xhtml.substr(from + 6, to - from - 6);
}

// contains is searched in the whole XHTML, while lacks is searched only in the body, so the title
// and style sheet link in the head never count against it.
struct MarkupCase {
  const char* name;
  Text page;  // GBK
  std::vector<std::string> contains;
  std::vector<std::string> lacks;
};

std::vector<MarkupCase> MarkupCases() {
  // Holds 600 opening divs that are never closed, followed by text.
  std::string deep;
  for (int i = 0; i < 600; ++i) deep += "<div>";
  deep += "深处";
  return {
      {"the saved page's template",
       BuildBlogPage(G("春游"), G("<p>正文</p>"), SavedPageIndexLink(G("生活"))),
       {"<a href=\"nav.xhtml\">返回目录</a>", "正文",
        "<a href=\"https://qzone-downloader.example.org/\">"},
       {"doda.css", "bgcolor", "cellspacing", "align=", "id="}},
      {"a block inside a paragraph", G("<p>一<div>二</div>三</p>"), {"一", "二", "三"}, {}},
      {"a block inside a span", G("<span>外<div>内<p>段</p></div></span>"), {"外", "内", "段"}, {}},
      {"a heading inside a paragraph", G("<p>前<h2>题</h2>后</p>"), {"题"}, {}},
      {"text and blocks straight inside a list",
       G("<ul>散文<p>段</p><li>项</li></ul>"),
       {"散文", "<li>项</li>"},
       {}},
      {"text and blocks straight inside a table",
       G("<table>字<tr><td>格</td>行字</tr><div>块</div><td>孤格</td></table>"),
       {"字", "格", "行字", "块", "孤格"},
       {}},
      {"table parts outside any table",
       G("<td>单元</td><tr><th>头</th></tr><li>项</li>"),
       {"单元", "头", "项"},
       {}},
      {"a definition list with strays",
       G("<dl>文<dt>词</dt><dd>义</dd><p>段</p></dl>"),
       {"<div>词</div>", "<div>义</div>"},
       {"<dl", "<dt", "<dd"}},
      {"old presentational elements",
       G("<center><font color=\"red\" size=\"5\" face=\"宋体\">红字</font><big>大</big>"
         "<strike>删</strike><tt>等宽</tt></center>"),
       {"<span>红字</span>", "<s>删</s>", "<code>等宽</code>"},
       {"font", "center", "big", "strike"}},
      {"scripts, styles and forms",
       G("<script>alert(1)</script><style>p{color:red}</style><noscript>无脚本</noscript>"
         "<form action=\"x\"><input value=\"x\"/>表单<button>钮</button><select><option>选"
         "</option></select><textarea>文本框</textarea></form>"),
       {"表单"},
       {"alert", "color:red", "input", "钮", "选", "文本框", "无脚本", "form"}},
      {"an embedded video on the web",
       G("<embed src=\"http://127.0.0.1:1/video/1.flv\" type=\"application/x-shockwave-flash\" "
         "width=\"480\"></embed>"),
       {"<a href=\"http://127.0.0.1:1/video/1.flv\">[视频]</a>"},
       {"embed", "480"}},
      {"a player object and frames",
       G("<object width=\"1\"><param name=\"movie\" value=\"http://v.example/x.swf\"/></object>"
         "<iframe src=\"javascript:alert(1)\"></iframe><audio src=\"http://m.example/a.mp3\">"
         "</audio>"),
       {"<a href=\"http://v.example/x.swf\">[视频]</a>",
        "<a href=\"http://m.example/a.mp3\">[音乐]</a>"},
       {"javascript", "object", "iframe", "param"}},
      {"a picture inside the book",
       G("<img src=\"here.jpg\" alt=\"图\" width=\"100%\" height=\"80\" id=\"i\" class=\"c\" "
         "onclick=\"x()\" border=\"0\"/>"),
       {"<img src=\"images/i0001.jpg\" alt=\"图\" height=\"80\"/>"},
       {"100%", "id=", "class=", "onclick", "border"}},
      {"pictures on the web and missing",
       G("<img src=\"http://pic.example/a b.jpg\"><img src=\"gone.jpg\"><img>"),
       {"<a href=\"http://pic.example/a%20b.jpg\">[图片]</a>", "[图片未保存]"},
       {"gone.jpg"}},
      {"links that lead nowhere keep their words",
       G("<a href=\"javascript:alert(1)\">脚本</a><a href=\"#top\" name=\"top\">顶</a>"
         "<a href=\"other.html\">另一篇</a><a href=\"nowhere.html\">无处</a><a>无址</a>"),
       {"脚本", "顶", "<a href=\"p0002.xhtml\">另一篇</a>", "无处", "无址"},
       {"javascript", "#top", "nowhere", "name="}},
      {"a link inside a link",
       G("<a href=\"other.html\">外<a href=\"http://x.example/\">内</a></a>"
         "<a href=\"http://x.example/\"><img src=\"http://pic.example/p.jpg\"/>图</a>"),
       {"外", "内", "[图片]"},
       {}},
      {"styles kept only where safe",
       G("<p style=\"color:red; position:absolute; background:url(x.png); direction:rtl; "
         "font-size:14px; width:expression(alert(1)); font-family:'宋体'; margin:{}\">样</p>"),
       {"style=\"color: red; font-size: 14px; font-family: &#39;宋体&#39;\""},
       {"absolute", "url(", "rtl", "expression"}},
      // A byte that is no GBK costs the character it would pair with.
      {"bytes that are neither GBK nor XML",
       "<p>\x01\x0B\x80\xFFx" + G("好") + "\x1F</p>",
       {"好"},
       {"\x01", "\x0B", "\x1F"}},
      {"entities and bare signs",
       G("<p>&lt;b&gt; &amp; &nbsp;&copy; 5 > 3 < 4 &bogus;</p>"),
       {"&lt;b&gt; &amp; \u00A0\u00A9 5 &gt; 3"},
       {}},
      {"capital tags as the template writes them",
       G("<TABLE><TR><TD><A HREF=\"other.html\">大写</A></TD></TR></TABLE>"),
       {"<a href=\"p0002.xhtml\">大写</a>", "<td>"},
       {"TABLE"}},
      {"ordered lists and table cells keep their numbers",
       G("<ol start=\"3\" type=\"i\" compact><li value=\"x\">甲</li></ol><table><tr>"
         "<td colspan=\"2\" rowspan=\"x\" width=\"50%\" nowrap>丙</td></tr></table>"),
       {"<ol start=\"3\" type=\"i\">", "<td colspan=\"2\">丙</td>"},
       {"compact", "nowrap", "50%"}},
      {"unknown and namespaced elements keep their words",
       G("<o:p>甲</o:p><marquee>走马灯</marquee><blink>闪</blink><custom-tag>自定</custom-tag>"),
       {"甲", "走马灯", "闪", "自定"},
       {"o:p", "marquee", "custom"}},
      // libxml2 gives up below its depth limit; what it kept is still a document.
      {"nesting far too deep", G(deep.c_str()), {}, {}},
      {"table sections, captions and columns",
       G("<table><caption>题</caption><colgroup><col span=\"2\"></colgroup><thead><tr><th>头"
         "</th></tr></thead><tbody><tr><td>身</td></tr></tbody></table>"),
       {"<tr><th>头</th></tr><tr><td>身</td></tr>", "题"},
       {"thead", "tbody", "colgroup", "<col"}},
      {"an empty page", "", {}, {}},
  };
}

// Every case must give a well-formed document that breaks no rule of ContentModel, holds each
// contains piece and lacks each lacks piece. SCOPED_TRACE puts the case's name on any failure.
TEST(PageToXhtml, AwkwardMarkupGivesAValidDocument) {
  for (const MarkupCase& c : MarkupCases()) {
    SCOPED_TRACE(c.name);
    // The title and style sheet name are fixed here; only the page varies from case to case.
    const std::string xhtml = PageToXhtml(c.page, "题目", "book.css", StandInRefs());
    EXPECT_EQ(epub_test::XmlProblem(xhtml), "");
    ContentModel model(xhtml);
    // The message after << is built only when the expectation fails, so front() is read only when
    // problems has an entry.
    EXPECT_TRUE(model.problems.empty()) << model.problems.front() << "\n" << Body(xhtml);
    for (const std::string& part : c.contains)
      EXPECT_NE(xhtml.find(part), std::string::npos) << part << "\n" << Body(xhtml);
    for (const std::string& part : c.lacks)
      EXPECT_EQ(Body(xhtml).find(part), std::string::npos) << part << "\n" << Body(xhtml);
  }
}

TEST(PageToXhtml, HeadCarriesTheTitleAndTheStyleSheet) {
  // A title holding &, < and > checks that the head escapes the title text.
  const std::string xhtml = PageToXhtml(G("<p>x</p>"), "A&B <C>", "book.css", StandInRefs());
  EXPECT_TRUE(xhtml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"));
  EXPECT_NE(xhtml.find("<title>A&amp;B &lt;C&gt;</title>"), std::string::npos);
  EXPECT_NE(xhtml.find("<link rel=\"stylesheet\" type=\"text/css\" href=\"book.css\"/>"),
            std::string::npos);
  EXPECT_NE(xhtml.find("xml:lang=\"zh-CN\""), std::string::npos);
  // A title of spaces alone counts as no title and gets the placeholder text.
  EXPECT_NE(PageToXhtml("", "  ", "book.css", StandInRefs()).find("<title>（无标题）</title>"),
            std::string::npos);
}

// Addresses are trimmed and keep their scheme's case. Spaces, quotes, non-ASCII bytes, a stray %
// (as %25) and a second # are percent-escaped, while a valid escape such as %41 stays. The
// function refuses an address with no host, javascript:, a scheme-relative address, a bare file
// name and the empty string.
TEST(WebAddress, KeepsWebAddressesEscapedAndRefusesTheRest) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {
      {"http://a.example/x y", "http://a.example/x%20y"},
      {" HTTPS://A.example/?q=1&r=\"2\"#f#g ", "HTTPS://A.example/?q=1&r=%222%22#f%23g"},
      {"http://h.example/%zz%41", "http://h.example/%25zz%41"},
      {"http://h.example/中文", "http://h.example/%E4%B8%AD%E6%96%87"},
      {"ftp://h.example/f", "ftp://h.example/f"},
      {"mailto:a@b.example", "mailto:a@b.example"},
      {"http://", std::nullopt},
      {"http:///path", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"//h.example/x", std::nullopt},
      {"春游1.jpg", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WebAddress(c.in), c.out) << c.in;
}

// Property names are lowercased and declarations are rejoined with "; " and no trailing semicolon.
// A declaration with unbalanced parentheses or quotes, url( in any case, expression, a backslash,
// braces, no colon, or one of the listed position, direction and filter properties yields nothing.
// The markup case on styles shows good declarations kept beside dropped ones.
TEST(CleanStyle, KeepsPlainDeclarationsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"PADDING-TOP: 15px; BORDER-BOTTOM: black 1px solid",
       "padding-top: 15px; border-bottom: black 1px solid"},
      {"font-size:24px; margin:50px;", "font-size: 24px; margin: 50px"},
      {"color:rgb(1,2,3)", "color: rgb(1,2,3)"},
      {"color:rgb(1,2,3", ""},
      {"font-family:\"宋体", ""},
      {"background:url(a.png)", ""},
      {"background:URL( a.png )", ""},
      {"width:expression(alert(1))", ""},
      {"position:fixed;direction:rtl;unicode-bidi:embed;-ms-filter:x;filter:alpha(opacity=5)", ""},
      {"color:red\\;x", ""},
      {"color", ""},
      {"x{}:y", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanStyle(c.in), c.out) << c.in;
}

// A reference is taken relative to its category folder and joined with backslashes under the
// account folder. Its query and fragment are dropped and its escapes decoded. For example,
// "./a/../b.jpg" in "c" loses "." and cancels a with "..", giving "c\b.jpg". The result is nullopt
// for a reference that climbs above the account folder, is absolute, is a web address, is empty or
// only a fragment, or decodes to a backslash or to a lone %FF.
TEST(ResolvePageReference, LeadsBelowTheAccountFolderOrNowhere) {
  struct Case {
    const char* reference;
    Text category;
    std::optional<Text> to;
  } cases[] = {
      {"../目录.html", G("生活"), G("目录.html")},
      {"目录.html", "", G("目录.html")},
      {"春游1.jpg", G("生活"), G("生活\\春游1.jpg")},
      {"春%20游.jpg#x", G("生活"), G("生活\\春 游.jpg")},
      {"%23%3F%25.jpg?y=1", "", G("#?%.jpg")},
      {"./a/../b.jpg", "c", "c\\b.jpg"},
      {"../../x.jpg", G("生活"), std::nullopt},
      {"x.jpg", G("..\\生活"), std::nullopt},
      {"x.jpg", G("生活\\..\\.."), std::nullopt},
      {"..", "c", std::nullopt},
      {"/etc/passwd", G("生活"), std::nullopt},
      {"C:/x.jpg", "", std::nullopt},
      {"http://h.example/x.jpg", "", std::nullopt},
      {"", "c", std::nullopt},
      {"#top", "c", std::nullopt},
      {"a%5Cb.jpg", "", std::nullopt},  // a backslash would be a separator of its own
      // 乗 is 81 5C in GBK: its trail byte is no separator, escaped or not.
      {"乗.jpg", G("a\\乗"), G("a\\乗\\乗.jpg")},
      {"../目录.html", G("乗"), G("目录.html")},
      {"%81%5C.jpg", "", G("乗.jpg")},
      {"%FF.jpg", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePageReference(c.reference, c.category), c.to) << c.reference;
}

// Only the leading bytes count. A JPEG needs FF D8 FF, so FF D8 alone is refused; BMP and HTML
// bytes are refused, and so are empty bytes.
TEST(PictureTypeOf, TellsTheTypeByTheBytesAlone) {
  struct Case {
    std::string head;
    std::optional<std::string> mediaType;
    std::string extension;
  } cases[] = {
      {"GIF89a\x01\x00", "image/gif", "gif"},
      {"GIF87a", "image/gif", "gif"},
      {std::string("\x89PNG\r\n\x1A\n\0\0", 10), "image/png", "png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg", "jpg"},
      {"\xFF\xD8", std::nullopt, ""},
      {"BM\x36\x00", std::nullopt, ""},
      {"<html>", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto type = PictureTypeOf(c.head);
    ASSERT_EQ(type.has_value(), c.mediaType.has_value()) << c.head;
    if (type) {
      EXPECT_EQ(type->mediaType, *c.mediaType);
      EXPECT_EQ(type->extension, c.extension);
    }
  }
}

TEST(EpubTexts, NavigationGroupsAsTheChmContentsAndEveryTextIsXml) {
  EpubBookInfo book{"小明&<的日志>", "qzone-blog-20001", "zh-CN", EpubTimestamp(1388527199)};
  // EpubTimestamp writes seconds since the epoch in UTC with a trailing Z; 0 gives the epoch
  // itself.
  EXPECT_EQ(book.modified, "2013-12-31T21:59:59Z");
  EXPECT_EQ(EpubTimestamp(0), "1970-01-01T00:00:00Z");
  const std::vector<EpubArticle> articles = {{"A", "旅行", "p0001.xhtml"},
                                             {"B", "旅行", "p0002.xhtml"},
                                             {"", "", "p0003.xhtml"},
                                             {"D \"引\"", "生活&<x>", "p0004.xhtml"},
                                             {"D again", "生活&<x>", "p0004.xhtml"}};
  // Groups follow each category's first appearance. Empty categories form a group with an empty
  // label, and a page listed twice stays twice among its group's members: 旅行 holds 0 and 1, ""
  // holds 2, and 生活&<x> holds 3 and 4.
  const std::vector<EpubNavGroup> groups = GroupByCategory(articles);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].label, "旅行");
  EXPECT_EQ(groups[0].members, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(groups[1].label, "");
  EXPECT_EQ(groups[2].members, (std::vector<std::size_t>{3, 4}));

  // The package gets only the first four articles, since the fifth repeats p0004.xhtml, plus one
  // picture entry for its manifest.
  const std::string package = BuildEpubPackage(book, {articles.begin(), articles.begin() + 4},
                                               {{"images/i0001.gif", "image/gif"}});
  const std::string ncx = BuildEpubNcx(book, articles);
  const std::string nav = BuildEpubNav(book, articles);
  // Every generated text, and container.xml too, must pass the same strict parse that a reader
  // applies.
  for (const std::string* xml : {&package, &ncx, &nav}) EXPECT_EQ(epub_test::XmlProblem(*xml), "");
  EXPECT_EQ(epub_test::XmlProblem(EpubContainerXml()), "");
  EXPECT_NE(package.find("<dc:title>小明&amp;&lt;的日志&gt;</dc:title>"), std::string::npos);
  EXPECT_NE(package.find("<dc:language>zh-CN</dc:language>"), std::string::npos);
  EXPECT_NE(package.find("<meta property=\"dcterms:modified\">2013-12-31T21:59:59Z</meta>"),
            std::string::npos);
  EXPECT_NE(package.find("href=\"images/i0001.gif\" media-type=\"image/gif\""), std::string::npos);
  // In the spine, the navigation page comes first and the first article follows it.
  EXPECT_NE(package.find("<itemref idref=\"nav\"/>\n    <itemref idref=\"page1\"/>"),
            std::string::npos);
  // The category leads to its first article and shares its play order; a page named twice has
  // one play order.
  EXPECT_NE(ncx.find("playOrder=\"2\">\n      <navLabel><text>旅行</text></navLabel>\n"
                     "      <content src=\"p0001.xhtml\"/>\n      <navPoint id=\"np3\" "
                     "playOrder=\"2\">"),
            std::string::npos)
      << ncx;
  EXPECT_NE(ncx.find("<text>（无标题）</text>"), std::string::npos);
  // p0001 takes play order 2, so the four distinct pages end at 5. A 6 would mean that the
  // repeated p0004 or a category had taken a number of its own.
  EXPECT_EQ(ncx.find("playOrder=\"6\""), std::string::npos) << ncx;
  EXPECT_NE(ncx.find("<meta name=\"dtb:uid\" content=\"qzone-blog-20001\"/>"), std::string::npos);
  EXPECT_NE(nav.find("<li><span>旅行</span>\n        <ol>\n          <li><a href=\"p0001.xhtml\">A"
                     "</a></li>\n          <li><a href=\"p0002.xhtml\">B</a></li>"),
            std::string::npos)
      << nav;
  // Category labels and titles are escaped in the navigation, with quotes written as &quot;.
  EXPECT_NE(nav.find("<span>生活&amp;&lt;x&gt;</span>"), std::string::npos);
  EXPECT_NE(nav.find("D &quot;引&quot;"), std::string::npos);
  EXPECT_NE(nav.find("<nav epub:type=\"toc\" id=\"toc\">"), std::string::npos);
}

TEST(EpubIdentifier, IsTheSameForEveryBuildOfAnAccount) {
  EXPECT_EQ(EpubIdentifier("20001"), "qzone-blog-20001");
  // The leading space and the trailing two bytes are dropped, so the identifier matches the one
  // from the plain account number.
  EXPECT_EQ(EpubIdentifier(" 20001\xA1\xA1"), "qzone-blog-20001");
  EXPECT_EQ(EpubFileName(G("小明")), G("小明的日志.epub"));
  // A nickname holding a backslash path or a slash gives no path at all, rather than a book
  // written elsewhere.
  EXPECT_FALSE(EpubPath("/tmp/x", G("..\\evil")).has_value());
  EXPECT_FALSE(EpubPath("/tmp/x", G("a/b")).has_value());
}

// Each test gets a new temporary directory. folder is the GBK, backslash-separated form of its
// dl20001 subfolder, which the files:: functions take. For example, folder + "\a.epub" is the same
// file as root / "dl20001/a.epub".
class EpubFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern names the created directory afterwards; a
    // failed ASSERT in SetUp stops the test before it runs.
    char pattern[] = "/tmp/qz-epub-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = ToGbk(root.string()) + "\\dl20001";
    ASSERT_TRUE(files::CreateFolder(folder));
  }
  // Removes the whole temporary tree, including any book written into it.
  void TearDown() override { fs::remove_all(root); }

  void Write(const Text& relative, std::string_view bytes) {
    ASSERT_TRUE(files::WriteFile(folder + "\\" + relative, bytes)) << ToUtf8(relative);
  }
  // Writes a saved page as category\title+number.html, or at the top when the category is empty,
  // for example 生活\春游1.html. Its body is wrapped by BuildBlogPage with that category's index link.
  void Page(const Text& category, const Text& title, const Text& number, const Text& body) {
    if (!category.empty()) files::CreateFolder(folder + "\\" + category);
    Write((category.empty() ? Text() : category + "\\") + title + number + ".html",
          BuildBlogPage(title, body, SavedPageIndexLink(category)));
  }
  fs::path Book(const char* nickname) const {
    // This is the path WriteEpubBook writes the book to for that nickname. NativePath's result is
    // dereferenced without a check.
    return *files::NativePath(folder + "\\" + EpubFileName(G(nickname)));
  }
  // Entries are keyed by name. When the zip cannot be read, the EXPECT fails and an empty map
  // comes back, so a later lookup with operator[] yields an empty entry.
  std::map<std::string, epub_test::ZipEntry> Entries(const fs::path& book) const {
    std::map<std::string, epub_test::ZipEntry> byName;
    auto entries = epub_test::ReadZip(epub_test::Slurp(book));
    EXPECT_TRUE(entries.has_value());
    if (entries)
      for (auto& e : *entries) byName[e.name] = e;
    return byName;
  }

  fs::path root;
  Text folder;
};

TEST_F(EpubFolder, ContainerStartsWithTheStoredMimetype) {
  Write("pic.gif", "GIF89a-bytes");
  // Each entry gives a name, its bytes or else a source file to read, and a flag that chooses
  // deflate over store; the mimetype entry comes first in the result, making four entries from
  // three.
  const files::WriteResult written =
      WriteEpubContainer(folder + "\\a.epub",
                         {{"META-INF/container.xml", EpubContainerXml(), {}, true},
                          {"EPUB/images/i0001.gif", {}, folder + "\\pic.gif", false},
                          {"EPUB/long.txt", std::string(100000, 'x'), {}, true}},
                         1388527199);
  ASSERT_TRUE(written) << written.reason;
  const std::string zipped = epub_test::Slurp(root / "dl20001/a.epub");
  // The local header of the first entry: signature, method 0 (stored), name length 8, no extra
  // field, the name, then the bytes themselves.
  ASSERT_GT(zipped.size(), 58u);
  // The ZIP local header holds the signature at offset 0, the method at 8, the name length at 26,
  // the extra-field length at 28 and the name at 30. 58 is 30 plus the 8-byte name plus the 20
  // bytes of the media type.
  EXPECT_EQ(zipped.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(zipped.substr(8, 2), std::string("\0\0", 2));
  EXPECT_EQ(zipped.substr(26, 4), std::string("\x08\0\0\0", 4));
  EXPECT_EQ(zipped.substr(30, 28), "mimetypeapplication/epub+zip");
  const auto entries = epub_test::ReadZip(zipped);
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "mimetype");
  EXPECT_EQ((*entries)[0].method, ZIP_CM_STORE);
  EXPECT_EQ((*entries)[1].bytes, EpubContainerXml());
  EXPECT_EQ((*entries)[2].bytes, "GIF89a-bytes");
  EXPECT_EQ((*entries)[2].method, ZIP_CM_STORE);
  EXPECT_EQ((*entries)[3].method, ZIP_CM_DEFLATE);
  // The 100000 deflated bytes leave the archive smaller than themselves, which shows that deflate
  // was applied.
  EXPECT_LT(zipped.size(), 100000u);
}

TEST_F(EpubFolder, ContainerThatCannotBeMadeLeavesNoFile) {
  // A missing source file and a missing target folder both fail with a reason, and neither leaves
  // a.epub behind.
  const files::WriteResult noFile = WriteEpubContainer(
      folder + "\\a.epub", {{"EPUB/x.gif", {}, folder + "\\missing.gif", false}}, 0);
  EXPECT_FALSE(noFile);
  EXPECT_FALSE(noFile.reason.empty());
  const files::WriteResult noFolder =
      WriteEpubContainer(folder + "\\no such folder\\a.epub", {{"EPUB/x", "x", {}, true}}, 0);
  EXPECT_FALSE(noFolder);
  EXPECT_FALSE(noFolder.reason.empty());
  EXPECT_FALSE(fs::exists(root / "dl20001/a.epub"));
}

TEST_F(EpubFolder, BookHoldsThePagesThatExistWithTheirPicturesByTheirBytes) {
  // A GIF saved under a .jpg name, a picture that is missing, a file that is no picture, and a
  // link from one page to the other.
  Page(G("生活"), G("春游"), "1",
       G("<p><img src=\"%E6%98%A5%E6%B8%B81.jpg\" alt=\"图\"/></p><p><img src=\"gone.jpg\"/>"
         "<img src=\"note.jpg\"/><img src=\"春游1.jpg\"/></p>"));
  Write(G("生活\\春游1.jpg"), "GIF89a\x01\x00\x01\x00 a small gif");
  Write(G("生活\\note.jpg"), "just words");
  Page("", G("读书"), "2",
       G("<p><a href=\"%E7%94%9F%E6%B4%BB/%E6%98%A5%E6%B8%B81.html\">见春游</a></p>"));
  // Four rows: row 3 was never downloaded and row 1 appears twice. This gives 2 pages and 1
  // missing page, and the duplicate is counted neither way.
  const std::vector<EbookRow> rows = {{"2", G("读书"), "", "t"},
                                      {"1", G("春游"), G("生活"), "t"},
                                      {"3", G("未下载"), G("生活"), "t"},
                                      {"1", G("春游"), G("生活"), "t"}};
  const EpubOutcome outcome = WriteEpubBook(folder, rows, G("小明"), "20001");
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_EQ(outcome.fileName, G("小明的日志.epub"));
  EXPECT_EQ(outcome.pages, 2);
  // The escaped and the plain src both name 春游1.jpg, so one picture is stored, named .gif by its
  // bytes; note.jpg is no picture and gone.jpg is absent, so both give the marker.
  EXPECT_EQ(outcome.pictures, 1);
  EXPECT_EQ(outcome.missingPages, 1);

  auto entries = Entries(Book("小明"));
  ASSERT_TRUE(entries.count("EPUB/images/i0001.gif"));
  EXPECT_EQ(entries["EPUB/images/i0001.gif"].bytes, "GIF89a\x01\x00\x01\x00 a small gif");
  const std::string& package = entries["EPUB/package.opf"].bytes;
  EXPECT_NE(package.find("href=\"images/i0001.gif\" media-type=\"image/gif\""), std::string::npos);
  // The rows' order: 读书 first, then 春游.
  const std::string& first = entries["EPUB/p0001.xhtml"].bytes;
  const std::string& second = entries["EPUB/p0002.xhtml"].bytes;
  EXPECT_NE(first.find("<title>读书</title>"), std::string::npos);
  // The page's escaped, slash-separated link to 生活/春游1.html resolves to the book file that holds
  // that page.
  EXPECT_NE(first.find("<a href=\"p0002.xhtml\">见春游</a>"), std::string::npos) << Body(first);
  EXPECT_EQ(epub_test::Pictures(second),
            (std::vector<std::string>{"images/i0001.gif", "images/i0001.gif"}));
  EXPECT_NE(second.find("[图片未保存][图片未保存]"), std::string::npos) << Body(second);
  EXPECT_NE(second.find("<a href=\"nav.xhtml\">返回目录</a>"), std::string::npos);
  // Every page is in the navigation once, in reading order.
  const std::string& nav = entries["EPUB/nav.xhtml"].bytes;
  EXPECT_NE(nav.find("<li><a href=\"p0001.xhtml\">读书</a></li>\n      <li><span>生活</span>"),
            std::string::npos)
      << nav;
  // The category appears as a span without an href, and the repeated row adds no entry.
  EXPECT_EQ(epub_test::References(nav).size(), 3u);  // the style sheet and two entries
}

// Two builds from the same files must be byte for byte equal, so nothing in the book may come from
// the clock.
TEST_F(EpubFolder, SameFilesGiveTheSameBook) {
  Page(G("生活"), G("春游"), "1", G("<p>正文</p>"));
  const std::vector<EbookRow> rows = {{"1", G("春游"), G("生活"), "t"}};
  ASSERT_TRUE(WriteEpubBook(folder, rows, G("小明"), "20001").written);
  const std::string once = epub_test::Slurp(Book("小明"));
  ASSERT_TRUE(WriteEpubBook(folder, rows, G("小明"), "20001").written);
  EXPECT_EQ(epub_test::Slurp(Book("小明")), once);
  // The modification time is the page's.
  const auto facts = files::FactsOf(folder + G("\\生活\\春游1.html"));
  ASSERT_TRUE(facts.has_value());
  // The package carries the page file's modification time, formatted by EpubTimestamp.
  EXPECT_NE(Entries(Book("小明"))["EPUB/package.opf"].bytes.find(EpubTimestamp(facts->modified)),
            std::string::npos);
}

TEST_F(EpubFolder, NothingToPutInOrNowhereToPutItIsTold) {
  const std::vector<EbookRow> rows = {{"1", G("春游"), G("生活"), "t"}};
  // With no page on disk, nothing is written: the reason is the fixed no-pages message, the row
  // counts as missing and no file appears.
  EpubOutcome none = WriteEpubBook(folder, rows, G("小明"), "20001");
  EXPECT_FALSE(none.written);
  EXPECT_EQ(none.reason, "还没有下载任何日志");
  EXPECT_EQ(none.missingPages, 1);
  EXPECT_FALSE(fs::exists(Book("小明")));

  Page(G("生活"), G("春游"), "1", G("<p>正文</p>"));
  // A directory already standing at the book's path makes the write fail, and the reason begins
  // with the write-failure prefix.
  fs::create_directories(Book("小明"));  // a folder holds the book's name
  EpubOutcome blocked = WriteEpubBook(folder, rows, G("小明"), "20001");
  EXPECT_FALSE(blocked.written);
  EXPECT_TRUE(blocked.reason.starts_with("无法写入 ")) << blocked.reason;

  // A nickname that climbs out of the folder is refused.
  EpubOutcome badName = WriteEpubBook(folder, rows, G("..\\x"), "20001");
  EXPECT_FALSE(badName.written);
}

// Every awkward markup of the table above as a page of one book: the reference checker finds no
// error and no warning.
TEST_F(EpubFolder, AwkwardPagesMakeABookEpubcheckPasses) {
  // The test is skipped when the epubcheck jar is missing or java does not run.
  SKIP_WITHOUT_EPUBCHECK();
  // Real picture bytes from sample account 20001 go under here.jpg, so the case that points there
  // gets an image the checker accepts.
  Write("here.jpg", *sample::FileBytes(sample::FindAccount("20001")->articles[0].pictures[0]));
  std::vector<EbookRow> rows;
  int n = 0;
  for (const MarkupCase& c : MarkupCases()) {
    // The cases become pages 页1, 页2 and so on at the top of the folder, in table order.
    const Text number = std::to_string(++n);
    Write(G("页") + number + ".html", c.page);
    rows.push_back({number, G("页"), "", "t"});
  }
  rows.push_back({"1", G("页"), "", "t"});  // a page named twice
  // The quotes, & and angle brackets in the nickname exercise escaping in the book's metadata and
  // file name; outcome.fileName gives the name actually used.
  const EpubOutcome outcome = WriteEpubBook(folder, rows, G("奇怪 \"的\" & <名字>"), "20002");
  ASSERT_TRUE(outcome.written) << outcome.reason;
  const epub_test::EpubcheckResult check =
      epub_test::RunEpubcheck(*files::NativePath(folder + "\\" + outcome.fileName));
  EXPECT_TRUE(check.Clean()) << check.output;
}

}  // namespace
