#pragma once
// The texts of the EPUB e-book that the e-book button writes beside the CHM: its name, the
// package document, the EPUB 2 table of contents (toc.ncx), the navigation document that is also
// the book's contents page, the container and the style sheet, and the media types of pictures.
// Pure functions; no widget, no file, no network. The texts inside the book are UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

// Where the parts lie inside the book. Every name is ASCII: readers and checkers differ on
// anything else, and the titles live in the navigation instead.
inline constexpr std::string_view kEpubFolder = "EPUB/";
inline constexpr std::string_view kEpubPackage = "package.opf";
inline constexpr std::string_view kEpubNcx = "toc.ncx";
inline constexpr std::string_view kEpubNav = "nav.xhtml";  // the contents page
inline constexpr std::string_view kEpubStyle = "book.css";

// nickname + "的日志.epub": the same name as the CHM but for its extension.
Text EpubFileName(const Text& nickname);
// Its full path in the account folder; nothing when the nickname would name anything but a file
// directly in it.
std::optional<Text> EpubPath(const Text& accountFolder, const Text& nickname);

// The book as a whole (UTF-8).
struct EpubBookInfo {
  std::string title;       // "小明的日志"
  std::string identifier;  // stays the same for every book of the account
  std::string language = "zh-CN";
  std::string modified;  // "2013-12-31T22:10:00Z"
};
// The identifier of an account's book: the same on every build, so a reader takes a new build for
// a new version of the same book.
std::string EpubIdentifier(const Text& qq);
// seconds since 1970-01-01 UTC as the package's modification time, "CCYY-MM-DDThh:mm:ssZ".
std::string EpubTimestamp(long long secondsSinceEpoch);

// One article page of the book, in contents order.
struct EpubArticle {
  std::string title;     // UTF-8; the navigation's label
  std::string category;  // UTF-8; empty: no category
  std::string href;      // the page inside the book, relative to kEpubFolder ("p0001.xhtml")
};
// Any other file of the book (pictures).
struct EpubItem {
  std::string href;  // relative to kEpubFolder ("images/i0001.gif")
  std::string mediaType;
};

// The articles grouped as the CHM's contents groups them: a run of articles of one category
// under that category, articles without category on their own. Labels are never empty.
struct EpubNavGroup {
  std::string label;                 // the category; empty for articles on their own
  std::vector<std::size_t> members;  // indexes into the articles
};
std::vector<EpubNavGroup> GroupByCategory(const std::vector<EpubArticle>& articles);
// A title as the navigation shows it: "（无标题）" for an empty one.
std::string NavLabel(std::string_view title);

std::string BuildEpubPackage(const EpubBookInfo& book, const std::vector<EpubArticle>& articles,
                             const std::vector<EpubItem>& items);
std::string BuildEpubNcx(const EpubBookInfo& book, const std::vector<EpubArticle>& articles);
std::string BuildEpubNav(const EpubBookInfo& book, const std::vector<EpubArticle>& articles);
std::string EpubContainerXml();
std::string EpubStyleSheet();
inline constexpr std::string_view kEpubMimetype = "application/epub+zip";

// A picture's type told by its first bytes (a GIF is a GIF whatever its name says); nothing for
// anything an EPUB reader need not show.
struct PictureType {
  std::string_view mediaType;  // "image/gif"
  std::string_view extension;  // "gif"
};
std::optional<PictureType> PictureTypeOf(std::string_view firstBytes);

// Text for XML: & < > " ' escaped, and whatever XML cannot hold (control characters, broken
// UTF-8) left out.
std::string XmlEscape(std::string_view utf8);
