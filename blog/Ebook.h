#pragma once
// The texts of the CHM e-book: the start page, the table of contents, the keyword index, the
// nickname request and its cut, the project and the e-book's name. Pure functions over GBK texts;
// no widget, no file, no network.

#include <optional>
#include <string_view>
#include <vector>

#include "text/Text.h"

// One row of the blog list as the e-book uses it (columns 0 to 3).
struct EbookRow {
  Text number;
  Text title;
  Text category;
  Text pubTime;
  Text page;  // its page below the account folder (BlogPageNames); empty: BlogPageRelativePath
};
// The row's page below the account folder.
Text PageOf(const EbookRow& row);

// The project's file names, all in the account folder.
inline constexpr std::string_view kEbookStartPage = "index.html";
Text EbookContentsName();  // 内容.hhc
Text EbookIndexName();     // 索引.hhk
Text EbookProjectName();   // 工程.hhp
// What the build deletes when it ends, in this order: 编译.bat, hha.dll, hhc.exe, 工程.hhp,
// 内容.hhc, 索引.hhk, index.html. The first three are never written here; deleting an absent
// file is harmless.
std::vector<Text> EbookCleanUpNames();

// One row of the start page: like a row of 目录.html (the same link to the page, the texts
// escaped for HTML) but without a target attribute, ending with CR LF.
Text EbookStartRow(const EbookRow& row);
// BlogIndexHead + one row per list row, in the order given + BlogIndexTail.
Text BuildEbookStartPage(const std::vector<EbookRow>& rows);

// The table of contents of rows sorted by category: a folder entry holding the article where
// the category differs from the previous row's (the first row's empty category counts as the
// same), the article alone in a list of its own otherwise. Local values name the page where the
// page pass put it (PageOf). A double quote in a value (a title may hold one) is written as
// &quot;; everything else stands as it is, as the compiler reads it.
Text BuildEbookContents(const std::vector<EbookRow>& rows);
// The keyword index: one entry per row, in the order given.
Text BuildEbookKeywordIndex(const std::vector<EbookRow>& rows);

// portraitHost + "/fcg-bin/cgi_get_portrait.fcg?uins=" + the number without blanks at either end
// (ASCII and full-width) + "&get_nick=1".
Text NicknameRequest(const Text& portraitHost, const Text& qq);

struct BookNames {
  Text bookTitle;  // H + "\"的日志    QQ:" + the QQ box text, untrimmed
  Text nickname;   // H without its first byte
};
// The nickname cut of the portrait answer: H is the part that starts nine bytes after the
// second comma and ends six bytes before the end.
BookNames CutNickname(std::string_view answer, const Text& qq);

// nickname + "的日志.chm".
Text EbookFileName(const Text& nickname);
// The e-book's full path in the account folder; nothing when the nickname (which comes from the
// network) would name anything but a file directly in it.
std::optional<Text> EbookPath(const Text& accountFolder, const Text& nickname);

// The sixteen lines of 工程.hhp.
Text BuildEbookProject(const Text& nickname, const Text& bookTitle);
// The project with every further file listed in [FILES] after index.html, one a line: the form
// the compiler is given, since it is run without scanning the pages for the files they use.
Text ProjectWithFiles(const Text& project, const std::vector<Text>& files);

// A saved page as the e-book holds it: its head's "返回目录" link reaches index.html at the root
// of the e-book. A page whose head is not one the download writes is left as it is.
Text EbookPageText(std::string_view page, const Text& category);

// The pictures a page shows from local files: every picture address that is a relative name,
// percent-escapes decoded, as a path below the account folder (category + "\" + name). Web
// addresses and names that would leave the page's folder are left out; duplicates once.
std::vector<Text> LocalPictureFiles(std::string_view page, const Text& category);

// "%XX" escapes decoded (a '%' not followed by two hex digits stays).
Text PercentDecode(std::string_view text);
