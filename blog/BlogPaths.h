#pragma once
// Where the blog download puts an article's page, its pictures and the index page. The text
// export and the e-book find the pages through the same rule, so every row pairs with the page
// that the download wrote for it.

#include <optional>
#include <string_view>
#include <vector>

#include "text/Text.h"

// category + "\" + title + number + ".html", or title + number + ".html" for an article without
// category (its page lies in the account folder itself). Blanks are kept.
Text BlogPageRelativePath(const Text& category, const Text& title, const Text& number);
// The page's full path; nothing when the title or category would leave the account folder (an
// empty part, "." or "..", a separator of its own, a drive prefix) or is not GBK.
std::optional<Text> BlogPagePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number);
// A row of the blog list as its page's name needs it.
struct BlogPageKey {
  Text number;
  Text title;
  Text category;
};
// The page of every row below the account folder, in the rows' order: BlogPageRelativePath,
// except where two rows give one name (titles 日记1 and 日记 in rows 2 and 12 both give
// 日记12.html): the row of the lower row number keeps it and each other gets " (2)", " (3)" ...
// before
// ".html". The name depends on the rows listed, not on their order in the list or their check
// marks, so the download, the text export and the e-books all find each row's own page.
std::vector<Text> BlogPageNames(const std::vector<BlogPageKey>& rows);
// accountFolder + "\" + a page's relative path; nothing when it would leave the account folder.
std::optional<Text> BlogPageFile(const Text& accountFolder, const Text& pageRelativePath);
// The text copy of a page: txt + "\" + its relative path with ".txt" for ".html".
std::optional<Text> TextFileOfPage(const Text& accountFolder, const Text& pageRelativePath);
// A picture beside its page: category + "\" + title + index + "." + extension.
std::optional<Text> BlogPicturePath(const Text& accountFolder, const Text& category,
                                    const Text& title, int index, std::string_view extension);
// A picture named stem + "." + extension below the account folder (stem: category + "\" + its
// name before the extension).
std::optional<Text> BlogPictureFile(const Text& accountFolder, const Text& stem,
                                    std::string_view extension);
// The category folder that holds the page (nothing for an article without category).
std::optional<Text> BlogCategoryFolder(const Text& accountFolder, const Text& category);
// accountFolder + "\目录.html".
Text BlogIndexPath(const Text& accountFolder);
