#pragma once
// Where the blog download puts an article's page, its pictures and the index page. The text
// export and the e-book find the pages through the same rule, so every row pairs with the page
// that the download wrote for it.

#include <optional>
#include <string_view>

#include "text/Text.h"

// category + "\" + title + number + ".html", or title + number + ".html" for an article without
// category (its page lies in the account folder itself). Blanks are kept.
Text BlogPageRelativePath(const Text& category, const Text& title, const Text& number);
// The page's full path; nothing when the title or category would leave the account folder (an
// empty part, "." or "..", a separator of its own, a drive prefix) or is not GBK.
std::optional<Text> BlogPagePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number);
// A picture beside its page: category + "\" + title + index + "." + extension.
std::optional<Text> BlogPicturePath(const Text& accountFolder, const Text& category,
                                    const Text& title, int index, std::string_view extension);
// The category folder that holds the page (nothing for an article without category).
std::optional<Text> BlogCategoryFolder(const Text& accountFolder, const Text& category);
// accountFolder + "\目录.html".
Text BlogIndexPath(const Text& accountFolder);
