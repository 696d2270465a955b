/*
 * Produces the text parts of an EPUB 3 book: the package document with its manifest and spine, the
 * NCX, the XHTML navigation, the container file and the stylesheet. It also supplies the book's
 * file name, identifier and timestamp, and detects picture types. The NCX and the navigation both
 * walk the groups from GroupByCategory, so a run of articles sharing a category becomes one
 * labelled branch in each. Text taken from the blog passes through XmlEscape, which drops what XML
 * cannot hold before escaping markup.
 */
#include "blog/Epub.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"

namespace {

// The length of the UTF-8 sequence at `at` that XML may hold, 0 when there is none.
std::size_t XmlCharLength(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  // Printable ASCII and 0x7F pass; the control bytes other than tab, LF and CR are refused.
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  // The lead byte sets the length: 0xC2 to 0xDF give two, 0xE0 to 0xEF three, and 0xF0 upward
  // four. The range 0x80 to 0xC1 (continuation bytes and the overlong leads C0 and C1) gives 0.
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  // Leads above 0xF4 would start code points past U+10FFFF, and a sequence that would run past the
  // end of s is refused.
  if (c > 0xF4 || n == 0 || at + n > s.size()) return 0;
  // 0x7F >> n keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For E4 B8 AD this gives 0x4, then
  // (0x4 << 6 | 0x38) << 6 | 0x2D = 0x4E2D, which is at least 0x800, so 3 is returned.
  unsigned long code = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[at + k]);
    if ((t & 0xC0) != 0x80) return 0;
    code = (code << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates, the two non-characters XML refuses and anything past U+10FFFF.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
    return 0;
  return n;
}

std::string Item(std::string_view id, std::string_view href, std::string_view mediaType,
                 std::string_view properties = {}) {
  // Only the href is escaped; the id, media type and properties are written as given.
  std::string out = "    <item id=\"" + std::string(id) + "\" href=\"" + XmlEscape(href) +
                    "\" media-type=\"" + std::string(mediaType) + "\"";
  if (!properties.empty()) out += " properties=\"" + std::string(properties) + "\"";
  return out + "/>\n";
}

// The navigation's play order: one number per distinct page, in reading order, as readers of the
// NCX expect (entries that name one page share its number).
class PlayOrder {
 public:
  int Of(const std::string& href) {
    // The number is computed before the insert, and emplace keeps an existing entry, so nav, a, a,
    // b get 1, 2, 2, 3.
    auto [it, added] = order_.emplace(href, static_cast<int>(order_.size()) + 1);
    return it->second;
  }

 private:
  std::map<std::string, int> order_;
};

std::string NavPoint(const std::string& id, int order, std::string_view label,
                     std::string_view href, const std::string& indent) {
  // The navPoint is left open so the caller can nest children in it before closing it.
  return indent + "<navPoint id=\"" + id + "\" playOrder=\"" + std::to_string(order) + "\">\n" +
         indent + "  <navLabel><text>" + XmlEscape(label) + "</text></navLabel>\n" + indent +
         "  <content src=\"" + XmlEscape(href) + "\"/>\n";
}

}  // namespace

Text EpubFileName(const Text& nickname) { return JoinTexts({nickname, ToGbk("的日志.epub")}); }

std::optional<Text> EpubPath(const Text& accountFolder, const Text& nickname) {
  const Text name = EpubFileName(nickname);
  if (FindText(name, "\\") > 0 || FindText(name, "/") > 0) return std::nullopt;
  return files::SafeJoin(accountFolder, name);
}

std::string EpubIdentifier(const Text& qq) {
  std::string digits;
  // Only the ASCII digits of the trimmed number are kept: " 12a3 " gives "qzone-blog-123", and a
  // number with no digits gives "qzone-blog-0".
  for (char c : TrimSpaces(qq))
    if (c >= '0' && c <= '9') digits += c;
  return "qzone-blog-" + (digits.empty() ? std::string("0") : digits);
}

std::string EpubTimestamp(long long secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm utc{};
  // gmtime_r gives UTC to match the Z suffix; 0 formats as 1970-01-01T00:00:00Z, twenty
  // characters, well inside the buffer.
  gmtime_r(&t, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

std::string NavLabel(std::string_view title) {
  // Only space, tab, CR and LF count as blank; an empty or all-blank text gets the placeholder, so
  // no label is empty.
  for (char c : title)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return std::string(title);
  return "（无标题）";
}

std::vector<EpubNavGroup> GroupByCategory(const std::vector<EpubArticle>& articles) {
  std::vector<EpubNavGroup> groups;
  for (std::size_t i = 0; i < articles.size(); ++i) {
    const std::string& category = articles[i].category;
    // Consecutive articles sharing a non-empty category form one group: categories A, A, "", "",
    // B, A give {0,1}, {2}, {3}, {4}, {5}. An empty category opens a new group every time and has
    // its label cleared, so each such article stands alone.
    const bool sameAsPrevious = i > 0 && articles[i - 1].category == category;
    if (category.empty() || !sameAsPrevious) groups.push_back({NavLabel(category), {}});
    if (category.empty()) groups.back().label.clear();
    groups.back().members.push_back(i);
  }
  return groups;
}

std::string BuildEpubPackage(const EpubBookInfo& book, const std::vector<EpubArticle>& articles,
                             const std::vector<EpubItem>& items) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
      "unique-identifier=\"book-id\" xml:lang=\"" +
      book.language +
      "\">\n"
      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "    <dc:identifier id=\"book-id\">" +
      XmlEscape(book.identifier) + "</dc:identifier>\n    <dc:title>" + XmlEscape(book.title) +
      "</dc:title>\n    <dc:language>" + book.language +
      "</dc:language>\n    <meta property=\"dcterms:modified\">" + book.modified +
      "</meta>\n  </metadata>\n  <manifest>\n";
  // The manifest ids are nav, ncx and css, then page1 to pageN for the articles and res1 to resM
  // for the other items, each numbered from 1 in the order given.
  out += Item("nav", kEpubNav, "application/xhtml+xml", "nav");
  out += Item("ncx", kEpubNcx, "application/x-dtbncx+xml");
  out += Item("css", kEpubStyle, "text/css");
  for (std::size_t i = 0; i < articles.size(); ++i)
    out += Item("page" + std::to_string(i + 1), articles[i].href, "application/xhtml+xml");
  for (std::size_t i = 0; i < items.size(); ++i)
    out += Item("res" + std::to_string(i + 1), items[i].href, items[i].mediaType);
  // The spine reads the navigation first and then every article in order; the other items appear
  // only in the manifest.
  out += "  </manifest>\n  <spine toc=\"ncx\">\n    <itemref idref=\"nav\"/>\n";
  for (std::size_t i = 0; i < articles.size(); ++i)
    out += "    <itemref idref=\"page" + std::to_string(i + 1) + "\"/>\n";
  out += "  </spine>\n</package>\n";
  return out;
}

std::string BuildEpubNcx(const EpubBookInfo& book, const std::vector<EpubArticle>& articles) {
  std::string points;
  PlayOrder order;
  // Depth stays 1 while every group is unlabelled and becomes 2 once any category branch is
  // written.
  int depth = 1;
  int next = 0;
  auto id = [&next] { return "np" + std::to_string(++next); };
  // The navigation page is written first, so it always takes play order 1.
  points += NavPoint(id(), order.Of(std::string(kEpubNav)), "目录", kEpubNav, "    ");
  points += "    </navPoint>\n";
  for (const EpubNavGroup& group : GroupByCategory(articles)) {
    if (group.label.empty()) {
      for (std::size_t i : group.members) {
        points += NavPoint(id(), order.Of(articles[i].href), NavLabel(articles[i].title),
                           articles[i].href, "    ");
        points += "    </navPoint>\n";
      }
      continue;
    }
    depth = 2;
    // A category leads to its first article.
    const EpubArticle& first = articles[group.members.front()];
    // The parent shares its first child's play order, since both name the same page.
    points += NavPoint(id(), order.Of(first.href), group.label, first.href, "    ");
    for (std::size_t i : group.members) {
      points += NavPoint(id(), order.Of(articles[i].href), NavLabel(articles[i].title),
                         articles[i].href, "      ");
      points += "      </navPoint>\n";
    }
    points += "    </navPoint>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"" +
         book.language + "\">\n  <head>\n    <meta name=\"dtb:uid\" content=\"" +
         XmlEscape(book.identifier) + "\"/>\n    <meta name=\"dtb:depth\" content=\"" +
         std::to_string(depth) +
         "\"/>\n"
         "    <meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
         "    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n  </head>\n"
         "  <docTitle><text>" +
         XmlEscape(NavLabel(book.title)) + "</text></docTitle>\n  <navMap>\n" + points +
         "  </navMap>\n</ncx>\n";
}

std::string BuildEpubNav(const EpubBookInfo& book, const std::vector<EpubArticle>& articles) {
  auto link = [&](std::size_t i, const char* indent) {
    return std::string(indent) + "<li><a href=\"" + XmlEscape(articles[i].href) + "\">" +
           XmlEscape(NavLabel(articles[i].title)) + "</a></li>\n";
  };
  std::string list;
  for (const EpubNavGroup& group : GroupByCategory(articles)) {
    if (group.label.empty()) {
      for (std::size_t i : group.members) list += link(i, "      ");
      continue;
    }
    list += "      <li><span>" + XmlEscape(group.label) + "</span>\n        <ol>\n";
    for (std::size_t i : group.members) list += link(i, "          ");
    list += "        </ol>\n      </li>\n";
  }
  // With no articles, the list holds one link to the navigation itself, so the ol is never empty.
  if (list.empty()) list = "      <li><a href=\"" + std::string(kEpubNav) + "\">目录</a></li>\n";
  // The title is escaped once and used for both the title element and the heading.
  const std::string title = XmlEscape(NavLabel(book.title));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"" +
         book.language + "\" lang=\"" + book.language + "\">\n<head>\n<meta charset=\"UTF-8\"/>\n" +
         "<title>" + title + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
         std::string(kEpubStyle) + "\"/>\n</head>\n<body>\n<h1>" + title +
         "</h1>\n<nav epub:type=\"toc\" id=\"toc\">\n  <h2>目录</h2>\n  <ol>\n" + list +
         "  </ol>\n</nav>\n</body>\n</html>\n";
}

std::string EpubContainerXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
         "  <rootfiles>\n    <rootfile full-path=\"" +
         std::string(kEpubFolder) + std::string(kEpubPackage) +
         "\" media-type=\"application/oebps-package+xml\"/>\n  </rootfiles>\n</container>\n";
}

std::string EpubStyleSheet() {
  return "body { margin: 0 4%; line-height: 1.6; }\n"
         "h1 { font-size: 1.6em; text-align: center; }\n"
         "nav ol { list-style: none; padding-left: 1em; }\n"
         "nav li { margin: 0.3em 0; }\n"
         "nav span { font-weight: bold; }\n"
         "img { max-width: 100%; height: auto; }\n"
         "table { border-collapse: collapse; width: 100%; }\n"
         "td, th { vertical-align: top; }\n"
         "a { text-decoration: none; }\n";
}

std::optional<PictureType> PictureTypeOf(std::string_view head) {
  // These are the standard leading signatures of GIF, PNG and JPEG; any other head, including one
  // too short to hold a signature, gives nothing.
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a"))
    return PictureType{"image/gif", "gif"};
  if (head.starts_with("\x89PNG\r\n\x1A\n")) return PictureType{"image/png", "png"};
  if (head.starts_with("\xFF\xD8\xFF")) return PictureType{"image/jpeg", "jpg"};
  return std::nullopt;
}

std::string XmlEscape(std::string_view s) {
  std::string allowed;
  allowed.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = XmlCharLength(s, i);
    // A byte that starts no valid character is dropped alone and the scan resumes at the next
    // byte, so the rest of a broken sequence is also dropped byte by byte; "a\x01b" becomes "ab".
    if (n == 0) {
      ++i;
      continue;
    }
    allowed.append(s.substr(i, n));
    i += n;
  }
  // Markup escaping runs after the filter, so the entities it adds are never cut apart.
  return EscapeMarkup(allowed);
}
