/*
 * Maps a blog row's category, title and number to its page, its text copy and its pictures below
 * the account folder. Most full paths go through files::SafeJoin, and its empty optional is handed
 * back unchanged. BlogPageNames builds every row's wanted name first, then gives names in
 * row-number order, so clashes are settled by number.
 */
#include "blog/BlogPaths.h"

#include <algorithm>
#include <numeric>

#include "blog/BlogPages.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"
#include "text/Conversions.h"

Text BlogPageRelativePath(const Text& category, const Text& title, const Text& number) {
  return InCategory(category, BlogPageFileName(title, number));
}

std::optional<Text> BlogPagePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number) {
  return files::SafeJoin(accountFolder, BlogPageRelativePath(category, title, number));
}

std::vector<Text> BlogPageNames(const std::vector<BlogPageKey>& rows) {
  std::vector<Text> wanted;
  wanted.reserve(rows.size());
  for (const BlogPageKey& row : rows)
    wanted.push_back(BlogPageRelativePath(row.category, row.title, row.number));
  // Rows ask in the order of their numbers, which a sort of the list does not change.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Orders rows by number so the lower number claims a shared name first. Example: 日记1 in row 2
  // and 日记 in row 12 both want 日记12.html; row 2 is served first and keeps it.
  std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
    return TextToInteger(rows[a].number) < TextToInteger(rows[b].number);
  });
  NameGiver giver(wanted);
  std::vector<Text> names(rows.size());
  constexpr std::string_view kExtension = ".html";
  for (std::size_t r : order) {
    const std::string_view name = wanted[r];
    // Cuts the five bytes of ".html", which every wanted name ends with, so the giver can put its
    // mark between stem and extension.
    names[r] = giver.Give(Text(name.substr(0, name.size() - kExtension.size())), Text(kExtension));
  }
  return names;
}

std::optional<Text> BlogPageFile(const Text& accountFolder, const Text& pageRelativePath) {
  return files::SafeJoin(accountFolder, pageRelativePath);
}

std::optional<Text> TextFileOfPage(const Text& accountFolder, const Text& pageRelativePath) {
  constexpr std::string_view kExtension = ".html";
  // "生活\春游1.html" maps to "txt\生活\春游1.txt"; a path without ".html" has no text copy.
  if (!pageRelativePath.ends_with(kExtension)) return std::nullopt;
  return files::SafeJoin(accountFolder,
                         JoinTexts({"txt\\",
                                    std::string_view(pageRelativePath)
                                        .substr(0, pageRelativePath.size() - kExtension.size()),
                                    ".txt"}));
}

std::optional<Text> BlogPictureFile(const Text& accountFolder, const Text& stem,
                                    std::string_view extension) {
  return files::SafeJoin(accountFolder, JoinTexts({stem, ".", extension}));
}

std::optional<Text> BlogPicturePath(const Text& accountFolder, const Text& category,
                                    const Text& title, int index, std::string_view extension) {
  return files::SafeJoin(accountFolder,
                         InCategory(category, PictureLocalName(title, index, extension)));
}

std::optional<Text> BlogCategoryFolder(const Text& accountFolder, const Text& category) {
  // An article without category lies in the account folder itself, so there is no folder to
  // return.
  if (category.empty()) return std::nullopt;
  return files::SafeJoin(accountFolder, category);
}

Text BlogIndexPath(const Text& accountFolder) {
  // The fixed name needs no SafeJoin; ToGbk keeps this path GBK like the others.
  return JoinTexts({accountFolder, "\\", ToGbk("目录.html")});
}
