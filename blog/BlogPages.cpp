/*
 * Builds the GBK text of saved article pages and of the index page from fixed heads and tails. It
 * also finds the pieces those pages need: the article's request address, its body, and the picture
 * addresses of its img tags. Other functions derive the file names, link texts and local picture
 * names that the download and the e-books put into those pages. A page is the head with its index
 * link, then the escaped title, the body and the tail. An index is its head, one BlogIndexRow per
 * article, then its tail.
 */
#include "blog/BlogPages.h"

#include "platform/Gbk.h"
#include "text/ArchiveText.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"

namespace {

// The two heads are fixed texts that saved pages have always carried; the tails close what the
// heads open and link to the program's home page.
constexpr char kPageHeadUtf8[] =
    "<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n"
    "<LINK href=\"doda.css\" type=text/css rel=stylesheet>\r\n"
    "<BODY id=bkk bgColor=#FFFFFF leftMargin=5 topMargin=0>\r\n"
    "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0 valign=\"top\">\r\n"
    " <TBODY>\r\n"
    "  <TR>\r\n"
    "    <TD class=zt style=\"PADDING-TOP: 15px; BORDER-BOTTOM: black 1px solid\" align=right>『<A "
    "href=\"";
// The template's own link target, replaced by the page's real one (see SavedPageIndexLink).
constexpr char kPageHeadIndexLink[] = "index.html";
// BlogPageHead places the index link target between kPageHeadUtf8 and this text.
constexpr char kPageHeadRestUtf8[] =
    "\">返回目录</A>』</TD>\r\n"
    "  </TR>\r\n"
    " </TBODY>\r\n"
    "</TABLE>\r\n"
    "<BR>\r\n"
    "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0 valign=\"top\">\r\n"
    "  <TBODY>\r\n"
    "  <TR>\r\n"
    "    <TD align=middle><BR>\r\n"
    "      <DIV id=content align=left><div style=\"font-size:24px; margin:50px;\" >";

// The rows made by BlogIndexRow go between this head's opening table tag and the tail's closing
// one.
constexpr char kIndexHeadUtf8[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \""
    "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"
    "\">\r\n"
    "<html xmlns=\""
    "http://www.w3.org/1999/xhtml"
    "\">\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
    "<title>日志列表</title>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "a:link {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:visited {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:hover {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:active {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "body,td,th {\r\n"
    "\tfont-size: 14px;\r\n"
    "\tmargin: 10px auto;\r\n"
    "}\r\n"
    "-->\r\n"
    "</style></head>\r\n"
    "<body  bgColor=#ffffff leftMargin=5 topMargin=0>\r\n"
    "<div align=\"center\" style=\"width:80%; margin:5px auto; text-align:center; font-size:16px; "
    "background-color:#FFFFCC; line-height:30px\"><strong>日志列表</strong></div>\r\n"
    "<table width=\"80%\" border=\"1\" bordercolordark=#F0fFFF cellspacing=0 bordercolor=#d6d6d6 "
    "align=\"center\">";

// This is built as a Text because it joins kProgramAddress. BlogPageTail converts it to GBK only
// once.
Text PageTailUtf8() {
  return Text(
             "</DIV></TD></TR>\r\n"
             "  </TBODY>\r\n"
             "</TABLE>\r\n"
             "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0> \r\n"
             "  <TBODY>\r\n"
             "  <TR>\r\n"
             "    <TD style=\"PADDING-TOP: 15px; BORDER-TOP: black 1px solid\" align=center>"
             "<A href=\"") +
         kProgramAddress +
         "\" target=\"_blank\">砚溪QQ空间下载器 </a></TD>\r\n"
         "  </TR>\r\n"
         "  </TBODY>\r\n"
         "</TABLE>\r\n"
         "</BODY></HTML>\r\n";
}

Text IndexTailUtf8() {
  return Text(
             "</table>\r\n"
             "<div align=\"center\" style=\"width:80%; margin:5px auto; text-align:center; "
             "line-height:30px\"><a href=\"") +
         kProgramAddress +
         "\" target=\"_blank\">砚溪QQ空间下载器 </a></div>\r\n"
         "</body>\r\n"
         "</html>\r\n";
}

// EscapeLinkPart calls this only for bytes below 0x80. It escapes control bytes and DEL, the
// space, and the characters that would end an attribute or split a link into folders, query or
// fragment.
bool EscapedInLink(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case ' ':
    case '"':
    case '#':
    case '%':
    case '&':
    case '\'':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '[':
    case ']':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}': return true;
    default: return false;
  }
}

// "../" for every folder level of the category: a page lies that deep below the account folder.
Text UpLevels(const Text& category) {
  // An empty category means the page lies in the account folder itself and needs no "../".
  // Example: category "a\b" has a backslash at position 1, so the result is "../../".
  if (category.empty()) return Text();
  Text up = "../";
  for (int at = FindText(category, "\\"); at > 0; at = FindText(category, "\\", at + 1))
    up += "../";
  return up;
}

}  // namespace

// This is the head with the template's own "index.html" target, built once on first use.
const Text& BlogPageHead() {
  static const Text head = BlogPageHead(kPageHeadIndexLink);
  return head;
}

// The two fixed parts are converted to GBK once. Only indexLink changes from call to call, and it
// is joined as given, so it must already be GBK.
Text BlogPageHead(const Text& indexLink) {
  static const Text before = ToGbk(kPageHeadUtf8);
  static const Text after = ToGbk(kPageHeadRestUtf8);
  return JoinTexts({before, indexLink, after});
}

// Example: category "a\b" gives "../../目录.html" in GBK, and an empty category gives just the file
// name.
Text SavedPageIndexLink(const Text& category) {
  return JoinTexts({UpLevels(category), ToGbk("目录.html")});
}

// The e-book's index has an ASCII name, so it needs no conversion.
Text EbookPageIndexLink(const Text& category) {
  return JoinTexts({UpLevels(category), "index.html"});
}

const Text& BlogPageTail() {
  static const Text tail = ToGbk(PageTailUtf8());
  return tail;
}

const Text& BlogIndexHead() {
  static const Text head = ToGbk(kIndexHeadUtf8);
  return head;
}

const Text& BlogIndexTail() {
  static const Text tail = ToGbk(IndexTailUtf8());
  return tail;
}

// The qq and blogId are joined in as given, without escaping.
Text BlogArticleAddress(const Text& blogHost, const Text& qq, const Text& blogId) {
  return JoinTexts({blogHost, "/cgi-bin/blognew/blog_output_data?uin=", qq, "&blogid=", blogId,
                    "&g_tk=", kBlogToken});
}

// The wrapper is cut from the same answer. Every occurrence of it in the body becomes a single
// space.
Text CutArticleBody(std::string_view answer) {
  Text body = TextBetweenChecked(answer, kBlogBodyStart, kBlogBodyEnd);
  Text wrapper = TextBetweenChecked(answer, kBlogWrapperStart, kBlogWrapperEnd);
  return ReplaceAll(body, wrapper, " ");
}

// Returns the value of the first attribute named src, matched without regard to ASCII case. It
// returns empty when there is none or when src has no value.
Text PictureAddressOfTag(std::string_view tag) {
  // The attributes as a browser's tokenizer reads them; no GBK trail byte is one of the bytes that
  // end a name or a value.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  // The tag is assumed to begin with the four bytes of "<img". A shorter tag yields nothing.
  std::size_t i = tag.size() >= 4 ? 4 : tag.size();  // past "<img"
  while (i < tag.size()) {
    while (i < tag.size() && (blank(tag[i]) || tag[i] == '/')) ++i;
    if (i >= tag.size() || tag[i] == '>') break;
    const std::size_t nameStart = i;
    ++i;  // a name may start with '='
    while (i < tag.size() && !blank(tag[i]) && tag[i] != '/' && tag[i] != '>' && tag[i] != '=') ++i;
    std::string name(tag.substr(nameStart, i - nameStart));
    // Only ASCII letters are lowered, so the bytes of GBK characters stay as they are.
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    while (i < tag.size() && blank(tag[i])) ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && blank(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        // With no closing quote, the value runs to the end of the tag, and i then passes the end,
        // which ends the loop.
        const std::size_t end = std::min(tag.find(quote, i), tag.size());
        value = tag.substr(i, end - i);
        i = end + 1;
      } else {
        const std::size_t start = i;
        while (i < tag.size() && !blank(tag[i]) && tag[i] != '>') ++i;
        value = tag.substr(start, i - start);
      }
    }
    if (name == "src") return Text(value);
  }
  return Text();
}

// This yields one address per matched tag, in body order. A tag without src still gives an empty
// entry, so index k stays the page's k-th picture.
std::vector<Text> PictureAddresses(std::string_view body) {
  std::vector<Text> addresses;
  for (const MatchResult& m : FindAllMatches(body, kPictureTagPattern))
    addresses.push_back(PictureAddressOfTag(body.substr(m.start, m.length)));
  return addresses;
}

// The title is escaped as text and the body goes in as it is. The "</div>" closes the title's div,
// which the head opens.
Text BuildBlogPage(const Text& title, const Text& body, const Text& indexLink) {
  return JoinTexts({BlogPageHead(indexLink), EscapeMarkup(title), "</div>", body, "<p><p><p>",
                    BlogPageTail()});
}

// There is no separator between title and number. Example: "Trip" and "12" give "Trip12.html".
Text BlogPageFileName(const Text& title, const Text& number) {
  return JoinTexts({title, number, ".html"});
}

// The trail flag relies on each byte being asked about once, in order. A lead byte of 0x80 or
// above and the byte after it are never escaped.
Text EscapeLinkPart(std::string_view part) {
  bool trail = false;
  return PercentEscapeWhere(part, [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(part[i]);
    // A double-byte character goes whole: its trail byte may look like '\' or '|'.
    if (trail) return trail = false;
    if (c >= 0x80) {
      trail = true;
      return false;
    }
    return EscapedInLink(c);
  });
}

// On-disk relative paths join the category and name with a backslash.
Text InCategory(const Text& category, const Text& name) {
  return category.empty() ? name : JoinTexts({category, "\\", name});
}

// Strips the name and the one separator before it, so "a\b\p.html" gives "a\b". A bare name gives
// an empty folder.
Text FolderOfRelative(const Text& relativePath) {
  const Text name = FileNameOf(relativePath);
  return name.size() == relativePath.size()
             ? Text()
             : relativePath.substr(0, relativePath.size() - name.size() - 1);
}

// The common + 1 test keeps the file's own name out of the shared folders. Example: page
// "a\p.html" and file "a\img\x.jpg" share "a" and give "img/x.jpg". File "b\x.jpg" would give
// "../b/x.jpg".
Text LinkFromPage(const Text& pageRelativePath, const Text& fileRelativePath) {
  std::vector<Text> from = PathParts(pageRelativePath);
  from.pop_back();  // the page's own name
  const std::vector<Text> to = PathParts(fileRelativePath);
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  Text link;
  for (std::size_t i = common; i < from.size(); ++i) link += "../";
  for (std::size_t i = common; i < to.size(); ++i) {
    if (i > common) link += "/";
    link += EscapeLinkPart(to[i]);
  }
  return link;
}

// The index lies in the account folder, so the link is the folder part, escaped as one piece, then
// '/', then the escaped name.
Text BlogIndexLink(const Text& pageRelativePath) {
  const Text name = FileNameOf(pageRelativePath);
  const Text file = EscapeLinkPart(name);
  if (name.size() == pageRelativePath.size()) return file;
  const std::string_view category =
      std::string_view(pageRelativePath).substr(0, pageRelativePath.size() - name.size() - 1);
  return JoinTexts({EscapeLinkPart(category), "/", file});
}

// This is the same link for the page name a first run gives, without a catalogue path.
Text BlogIndexLink(const Text& category, const Text& title, const Text& number) {
  const Text file = EscapeLinkPart(BlogPageFileName(title, number));
  return category.empty() ? file : JoinTexts({EscapeLinkPart(category), "/", file});
}

// An empty pageRelativePath shows the title without a link, as for a page not on disk.
Text BlogIndexRow(const Text& number, const Text& title, const Text& category, const Text& pubTime,
                  const Text& pageRelativePath) {
  // The cells are text; the link is quoted and escaped as a link.
  const Text cells[] = {EscapeMarkup(number), EscapeMarkup(title), EscapeMarkup(category),
                        EscapeMarkup(pubTime)};
  const Text& shownTitle = cells[1];
  const Text linked = pageRelativePath.empty()
                          ? shownTitle
                          : JoinTexts({"<A target=\"_blank\" href=\"",
                                       BlogIndexLink(pageRelativePath), "\">", shownTitle, "</a>"});
  return JoinTexts({"<tr><td width=5%>", cells[0], "</td><td >", linked, "</td><td width=25%>",
                    cells[2], "</td><td width=25%>", cells[3], "</td></tr>\r\n"});
}

// Links the first-run page name below the row's category.
Text BlogIndexRow(const Text& number, const Text& title, const Text& category,
                  const Text& pubTime) {
  return BlogIndexRow(number, title, category, pubTime,
                      InCategory(category, BlogPageFileName(title, number)));
}

Text BuildBlogIndex(const Text& rows) {
  return JoinTexts({BlogIndexHead(), rows, BlogIndexTail()});
}

// Only a leading "GIF" gives "GIF". Anything else, including answers shorter than three bytes,
// gives "jpg".
std::string_view PictureExtension(std::string_view firstBytes) {
  return firstBytes.substr(0, 3) == "GIF" ? "GIF" : "jpg";
}

Text PictureLocalName(const Text& title, int index, std::string_view extension) {
  return JoinTexts({PictureStem(title, index), ".", extension});
}

// Example: title "Trip" and index 3 give "Trip3", which PictureLocalName makes "Trip3.jpg".
Text PictureStem(const Text& title, int index) { return title + NumberToText(index); }

// The rewrites are applied in order, each replacing every occurrence of its address. A picture
// whose tag had no src has an empty address and is passed over.
Text RewritePictureAddresses(std::string_view page, const std::vector<PictureRewrite>& rewrites) {
  Text text(page);
  for (const PictureRewrite& r : rewrites) {
    if (r.address.empty()) continue;
    text = ReplaceAll(text, r.address, r.localName);
  }
  return text;
}
