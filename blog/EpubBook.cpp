#include "blog/EpubBook.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "blog/BlogPaths.h"
#include "blog/Epub.h"
#include "blog/EpubWriter.h"
#include "blog/EpubXhtml.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"

namespace {

std::string Numbered(const char* prefix, std::size_t n, std::string_view extension) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%04zu.", prefix, n);
  return buffer + std::string(extension);
}

// The pictures of the book, each file once however many pages show it.
class PictureShelf {
 public:
  explicit PictureShelf(const Text& accountFolder) : accountFolder_(accountFolder) {}

  // The picture's name inside the book; empty when the file is missing or no picture a reader
  // shows.
  std::string Place(const Text& relative, long long& newest) {
    auto known = placed_.find(relative);
    if (known != placed_.end()) return known->second;
    std::string& href = placed_[relative];
    const auto file = files::SafeJoin(accountFolder_, relative);
    const auto facts = file ? files::FactsOf(*file) : std::nullopt;
    // The type from the first bytes alone; the file goes into the book as the zip is written.
    std::string head;
    if (facts) {
      files::ReadPieces(*file, [&head](std::string_view piece) {
        head.append(piece.substr(0, 64));
        return head.size() < 16;
      });
    }
    const auto type = PictureTypeOf(head);
    if (!type) return href;
    href = Numbered("images/i", items.size() + 1, type->extension);
    items.push_back({href, std::string(type->mediaType)});
    // Pictures are compressed already: stored, they cost nothing to unpack.
    entries.push_back({std::string(kEpubFolder) + href, {}, *file, false});
    newest = std::max(newest, facts->modified);
    return href;
  }

  std::vector<EpubItem> items;
  std::vector<EpubEntry> entries;

 private:
  Text accountFolder_;
  std::map<Text, std::string> placed_;
};

bool IsUtf8(std::string_view s) { return ToUtf8Strict(ToGbk(s)).value_or("") == s; }

// Where the references of a page in `category` lead inside the book: other pages by `hrefs`, the
// index pages to the contents page, pictures onto the shelf (the newest picture's time into
// `newest`).
XhtmlPageRefs PageRefs(const Text& category, PictureShelf& shelf,
                       const std::map<Text, std::string>& hrefs, long long& newest) {
  XhtmlPageRefs refs;
  refs.link = [category, &hrefs](std::string_view href) -> PageReference {
    if (auto web = WebAddress(href)) return {PageReference::Kind::Outside, *web};
    const auto to = ResolvePageReference(href, category);
    if (!to) return {};
    // The index pages of the folder and of the CHM are the book's contents page here.
    static const Text index = ToGbk("目录.html");
    if (*to == index || *to == kEbookStartPage)
      return {PageReference::Kind::InBook, std::string(kEpubNav)};
    auto page = hrefs.find(*to);
    if (page == hrefs.end()) return {};
    return {PageReference::Kind::InBook, page->second};
  };
  refs.picture = [category, &shelf, &newest](std::string_view src) -> PageReference {
    if (auto web = WebAddress(src)) return {PageReference::Kind::Outside, *web};
    const auto to = ResolvePageReference(src, category);
    if (!to) return {};
    std::string href = shelf.Place(*to, newest);
    if (href.empty()) return {};
    return {PageReference::Kind::InBook, std::move(href)};
  };
  return refs;
}

}  // namespace

std::optional<Text> ResolvePageReference(std::string_view reference, const Text& category) {
  std::string_view path = reference.substr(0, reference.find_first_of("#?"));
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
  if (path.empty() || path.front() == '/' || path.front() == '\\') return std::nullopt;
  const std::size_t colon = path.find(':');
  if (colon != std::string_view::npos && colon < path.find('/')) return std::nullopt;  // a scheme
  const Text decoded = PercentDecode(path);
  // The page is UTF-8 by now; escapes of GBK bytes (as another program may have written them)
  // are taken as they stand.
  Text gbk;
  if (IsUtf8(decoded))
    gbk = ToGbk(decoded);
  else if (ToUtf8Strict(decoded))
    gbk = decoded;
  else
    return std::nullopt;
  std::vector<Text> parts;
  if (!category.empty()) parts = PathParts(category);
  // A category that is no folder below the account folder leads nowhere.
  for (const Text& part : parts)
    if (part.empty() || part == "." || part == "..") return std::nullopt;
  std::size_t from = 0;
  while (from <= gbk.size()) {
    std::size_t to = gbk.find('/', from);
    if (to == Text::npos) to = gbk.size();
    const Text part = gbk.substr(from, to - from);
    from = to + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    if (FindText(part, "\\") > 0) return std::nullopt;
    parts.push_back(part);
  }
  if (parts.empty()) return std::nullopt;
  Text joined = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) joined += "\\" + parts[i];
  return joined;
}

EpubOutcome WriteEpubBook(const Text& accountFolder, const std::vector<EbookRow>& rows,
                          const Text& nickname, const Text& qq, const Text& writeTo) {
  EpubOutcome outcome;
  outcome.fileName = EpubFileName(nickname);
  const std::optional<Text> target = EpubPath(accountFolder, nickname);
  if (!target) {
    outcome.reason = "昵称不能用作文件名";
    return outcome;
  }

  // The pages on disk, each once; none is held in memory.
  struct Page {
    const EbookRow* row;
    Text path;
  };
  std::vector<Page> pages;
  std::vector<EpubArticle> bookPages;
  std::map<Text, std::string> pageHrefs;
  long long newest = 0;
  for (const EbookRow& row : rows) {
    const Text relative = PageOf(row);
    const auto path = BlogPageFile(accountFolder, relative);
    const auto facts = path ? files::FactsOf(*path) : std::nullopt;
    if (!facts) {
      ++outcome.missingPages;
      continue;
    }
    // A row that names a page already in the book adds nothing: the navigation follows the
    // reading order.
    auto [it, added] = pageHrefs.emplace(relative, Numbered("p", pages.size() + 1, "xhtml"));
    if (!added) continue;
    pages.push_back({&row, *path});
    bookPages.push_back({ToUtf8(row.title), ToUtf8(row.category), it->second});
    newest = std::max(newest, facts->modified);
  }
  if (pages.empty()) {
    outcome.reason = "还没有下载任何日志";
    return outcome;
  }

  // Each page is converted once to learn its pictures and its size, and made again when the zip
  // is written; the pictures are placed by the first pass, so both give the same bytes.
  PictureShelf shelf(accountFolder);
  std::vector<EpubEntry> pageEntries;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Text& path = pages[i].path;
    const Text& category = pages[i].row->category;
    const std::string& title = bookPages[i].title;
    const auto text = files::ReadFile(path);
    if (!text) {
      outcome.reason = "无法读取 " + ToUtf8(path);
      return outcome;
    }
    EpubEntry entry{std::string(kEpubFolder) + bookPages[i].href, {}, {}, true};
    entry.size = static_cast<long long>(
        PageToXhtml(*text, title, kEpubStyle, PageRefs(category, shelf, pageHrefs, newest)).size());
    // A page that cannot be read now gives no bytes, and the zip fails on its size.
    entry.make = [&shelf, &pageHrefs, &path, &category, &title] {
      const auto again = files::ReadFile(path);
      long long ignored = 0;
      return again ? PageToXhtml(*again, title, kEpubStyle,
                                 PageRefs(category, shelf, pageHrefs, ignored))
                   : Bytes();
    };
    pageEntries.push_back(std::move(entry));
  }

  EpubBookInfo book;
  book.title = ToUtf8(nickname) + "的日志";
  book.identifier = EpubIdentifier(qq);
  book.modified = EpubTimestamp(newest);
  const std::string folder(kEpubFolder);
  std::vector<EpubEntry> entries;
  entries.push_back({"META-INF/container.xml", EpubContainerXml(), {}, true});
  entries.push_back({folder + std::string(kEpubPackage),
                     BuildEpubPackage(book, bookPages, shelf.items),
                     {},
                     true});
  entries.push_back({folder + std::string(kEpubNcx), BuildEpubNcx(book, bookPages), {}, true});
  entries.push_back({folder + std::string(kEpubNav), BuildEpubNav(book, bookPages), {}, true});
  entries.push_back({folder + std::string(kEpubStyle), EpubStyleSheet(), {}, true});
  for (EpubEntry& entry : pageEntries) entries.push_back(std::move(entry));
  for (EpubEntry& entry : shelf.entries) entries.push_back(std::move(entry));

  const files::WriteResult written =
      WriteEpubContainer(writeTo.empty() ? *target : writeTo, entries, newest);
  if (!written) {
    outcome.reason = "无法写入 " + ToUtf8(*target) + "：" + written.reason;
    return outcome;
  }
  outcome.written = true;
  outcome.pages = static_cast<int>(pages.size());
  outcome.pictures = static_cast<int>(shelf.items.size());
  return outcome;
}
