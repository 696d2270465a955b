#pragma once
// The EPUB e-book of the saved blog pages, written beside the CHM: every row's page in the order
// of the CHM's contents (the rows sorted by category), converted to XHTML with its pictures
// inside the book, the 返回目录 links leading to the book's contents page, the navigation grouped
// by category. Reads and writes through the file layer only; no widget, so it may run on any
// thread.

#include <string>
#include <vector>

#include "blog/Ebook.h"
#include "text/Text.h"

struct EpubOutcome {
  bool written = false;
  Text fileName;         // nickname + "的日志.epub" (GBK)
  int pages = 0;         // article pages in the book
  int pictures = 0;      // picture files in the book
  int missingPages = 0;  // rows whose page is not on disk (they are not in the book)
  std::string reason;    // UTF-8: why the book was not written
};

// Writes AccountFolder\nickname的日志.epub from the pages of `rows`, in their order. The book's
// modification time is that of its newest page or picture, so a book built again from the same
// files is the same file.
// With `writeTo`, the book is written there instead (a temporary beside the book, which the
// account's catalogue then puts in place).
EpubOutcome WriteEpubBook(const Text& accountFolder, const std::vector<EbookRow>& rows,
                          const Text& nickname, const Text& qq, const Text& writeTo = Text());

// Where a relative reference of a page in `category` leads, as a path below the account folder
// (GBK, backslashes): "../目录.html" from 生活 gives 目录.html. Nothing for a reference that is
// not a relative name, that leaves the account folder, or whose name is not GBK. Query and
// fragment are ignored; percent escapes are decoded.
std::optional<Text> ResolvePageReference(std::string_view referenceUtf8, const Text& category);
