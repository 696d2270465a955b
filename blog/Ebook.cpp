/*
 * Builds the GBK texts a CHM compile needs from the blog rows: the start page, the contents, the
 * keyword index and the project, plus the nickname request and its cut, the e-book's names and the
 * clean-up list. Every text that names an article's page gets it from PageOf, so all three
 * listings agree on where each page lies. ProjectWithFiles expects the project as
 * BuildEbookProject writes it. EbookPageText and LocalPictureFiles prepare each saved page and its
 * pictures for inclusion.
 */
#include "blog/Ebook.h"

#include <algorithm>
#include <cctype>

#include "blog/BlogPages.h"
#include "blog/BlogPaths.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"

namespace {

Text G(const char* utf8) { return ToGbk(utf8); }

// The head holds Chinese in the generator meta, so it goes through G to GBK before use; the tail
// is plain ASCII and is joined as it stands.
constexpr char kContentsHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML>\r\n"
    "<HEAD><meta name=\"GENERATOR\" content=\"砚溪QQ日志下载器\">\r\n"
    "<!-- Sitemap 1.0 --></HEAD>\r\n"
    "<BODY>\r\n"
    "<OBJECT type=\"text/site properties\">    \r\n"
    "<param name=\"ImageType\" value=\"Folder\">\r\n"
    "</OBJECT>\r\n"
    "<UL>";
constexpr char kContentsTail[] = "\r\n</UL>\r\n</BODY>\r\n</HTML>\r\n";

// A value of the contents or the index, in double quotes. The compiler takes the values as they
// stand and resolves no character reference (a page "a&amp;b1.html" would be looked for under
// that name): only the double quote, which would end the value, is written as one.
Text SitemapValue(const Text& value) { return ReplaceAll(value, "\"", "&quot;"); }

// Each article sits in a list of its own, named by its title and pointing at its page from PageOf.
Text ArticleEntry(const EbookRow& row) {
  return JoinTexts({"<UL><LI> <OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"",
                    SitemapValue(row.title), "\"> <param name=\"Local\" value=\"",
                    SitemapValue(PageOf(row)), "\"></OBJECT></UL>\r\n"});
}

// The cast matters: GBK bytes of 0x80 and above are negative as char, and std::isxdigit is
// undefined for negative values other than EOF.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Text PageOf(const EbookRow& row) {
  // A row with no recorded page falls back to the path derived from its category, title and
  // number.
  return row.page.empty() ? BlogPageRelativePath(row.category, row.title, row.number) : row.page;
}

Text EbookContentsName() { return ToGbk("内容.hhc"); }

Text EbookIndexName() { return ToGbk("索引.hhk"); }

Text EbookProjectName() { return ToGbk("工程.hhp"); }

std::vector<Text> EbookCleanUpNames() {
  return {ToGbk("编译.bat"),    "hha.dll",           "hhc.exe",
          EbookProjectName(),   EbookContentsName(), EbookIndexName(),
          Text(kEbookStartPage)};
}

Text EbookStartRow(const EbookRow& row) {
  return JoinTexts({"<tr><td width=5%>", EscapeMarkup(row.number), "</td><td ><A href=\"",
                    BlogIndexLink(PageOf(row)), "\">", EscapeMarkup(row.title),
                    "</a></td><td width=25%>", EscapeMarkup(row.category), "</td><td width=25%>",
                    EscapeMarkup(row.pubTime), "</td></tr>\r\n"});
}

Text BuildEbookStartPage(const std::vector<EbookRow>& rows) {
  Text joined;
  for (const EbookRow& row : rows) joined += EbookStartRow(row);
  return BuildBlogIndex(joined);
}

Text BuildEbookContents(const std::vector<EbookRow>& rows) {
  Text entries;
  // previous starts empty, so a first row with an empty category opens no folder entry.
  Text previous;
  for (const EbookRow& row : rows) {
    // Categories A, A, B give: folder A, article, article, folder B, article; a category that
    // comes back later (A, B, A) opens a second A folder.
    if (row.category != previous) {
      entries += JoinTexts({"\r\n<LI><OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"",
                            SitemapValue(row.category), "\"> </OBJECT>\r\n\r\n"});
    }
    entries += ArticleEntry(row);
    previous = row.category;
  }
  return JoinTexts({G(kContentsHead), entries, kContentsTail});
}

Text BuildEbookKeywordIndex(const std::vector<EbookRow>& rows) {
  Text entries;
  for (const EbookRow& row : rows) {
    entries += JoinTexts({"<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"",
                          SitemapValue(row.title), "\"><PARAM NAME=\"Local\" VALUE=\"",
                          SitemapValue(PageOf(row)), "\"></OBJECT>\r\n"});
  }
  return JoinTexts({"<HTML><HEAD>\r\n</HEAD><BODY><UL>\r\n", entries, "\r\n</UL></BODY></HTML>"});
}

Text NicknameRequest(const Text& portraitHost, const Text& qq) {
  return JoinTexts(
      {portraitHost, "/fcg-bin/cgi_get_portrait.fcg?uins=", TrimSpaces(qq), "&get_nick=1"});
}

BookNames CutNickname(std::string_view answer, const Text& qq) {
  const int n = TextLength(answer);
  const int c1 = FindText(answer, ",");
  // With n = 40 and the second comma at c2 = 12, start = 22 and length = 13, so the cut ends at
  // start + length - 1 = 34 = n - 6. With no second comma, c2 is -1, giving start 9 and length n -
  // 14.
  const int c2 = c1 < 0 ? -1 : FindText(answer, ",", c1 + 1);
  const int start = c2 + 10;
  const int length = n - c2 - 15;
  Text h;
  // An answer too short for the cut, including the empty one from a failed request, leaves h
  // empty: the title then begins with the quote text and the nickname is empty.
  if (start >= 1 && start <= n && length > 0) h = MidText(answer, start, length);
  BookNames names;
  names.bookTitle = JoinTexts({h, G("\"的日志    QQ:"), qq});
  names.nickname = h.size() > 1 ? h.substr(1) : Text();
  return names;
}

Text EbookFileName(const Text& nickname) { return JoinTexts({nickname, G("的日志.chm")}); }

std::optional<Text> EbookPath(const Text& accountFolder, const Text& nickname) {
  const Text name = EbookFileName(nickname);
  // One file directly in the account folder: no folder part, whatever SafeJoin would allow.
  if (FindText(name, "\\") > 0 || FindText(name, "/") > 0) return std::nullopt;
  return files::SafeJoin(accountFolder, name);
}

Text BuildEbookProject(const Text& nickname, const Text& bookTitle) {
  return JoinTexts(
      {"[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=", EbookFileName(nickname),
       G("\r\nContents file=内容.hhc\r\nDefault Font=宋体,12,0\r\n"
         "Default topic=index.html\r\nDisplay compile progress=No\r\n"
         "Enhanced decompilation=Yes\r\nFull-text search=Yes\r\n"
         "Index file=索引.hhk\r\nLanguage=0x804 中文(中国)\r\nTitle="),
       bookTitle, "\r\n[FILES]\r\nindex.html\r\n\r\n[INFOTYPES]"});
}

Text ProjectWithFiles(const Text& project, const std::vector<Text>& files) {
  static constexpr std::string_view kListStart = "\r\n[FILES]\r\nindex.html\r\n";
  const std::size_t at = project.find(kListStart);
  // A project without this marker comes back unchanged.
  if (at == Text::npos) return project;
  Text listed;
  for (const Text& file : files) {
    // index.html is already the first file in the list, so it is skipped rather than listed twice.
    if (file == kEbookStartPage) continue;
    listed += file;
    listed += "\r\n";
  }
  Text out = project;
  // The names go right after the index.html line, before the blank line that precedes [INFOTYPES].
  out.insert(at + kListStart.size(), listed);
  return out;
}

Text EbookPageText(std::string_view page, const Text& category) {
  // Pages saved before the link was mended still carry the template's own head.
  for (const Text& head : {BlogPageHead(SavedPageIndexLink(category)), BlogPageHead()}) {
    // The first head that matches is swapped for one linking through EbookPageIndexLink; the rest
    // of the page is kept byte for byte.
    if (page.starts_with(head))
      return BlogPageHead(EbookPageIndexLink(category)) + Text(page.substr(head.size()));
  }
  return Text(page);
}

Text PercentDecode(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size makes sure both digits exist: "%2" at the end stays as it is, while "%2F"
    // becomes one byte and i skips the two digits.
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<Text> LocalPictureFiles(std::string_view page, const Text& category) {
  std::vector<Text> found;
  for (const Text& address : PictureAddresses(page)) {
    if (address.empty() || FindText(address, ":") > 0 || address.front() == '/') continue;
    const Text name = PercentDecode(address);
    // The checks run after decoding, so "..%2Fx" decodes to "../x" and is dropped for its
    // separator instead of passing as a single name.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != Text::npos ||
        FindText(name, "\\") > 0 || FindText(name, "/") > 0)
      continue;
    Text file = InCategory(category, name);
    // The linear search keeps the first occurrence, so the result follows the page's order.
    if (std::find(found.begin(), found.end(), file) == found.end())
      found.push_back(std::move(file));
  }
  return found;
}
