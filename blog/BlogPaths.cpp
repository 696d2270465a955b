#include "blog/BlogPaths.h"

#include "blog/BlogPages.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"

Text BlogPageRelativePath(const Text& category, const Text& title, const Text& number) {
  return InCategory(category, BlogPageFileName(title, number));
}

std::optional<Text> BlogPagePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number) {
  return files::SafeJoin(accountFolder, BlogPageRelativePath(category, title, number));
}

std::optional<Text> BlogPicturePath(const Text& accountFolder, const Text& category,
                                    const Text& title, int index, std::string_view extension) {
  return files::SafeJoin(accountFolder,
                         InCategory(category, PictureLocalName(title, index, extension)));
}

std::optional<Text> BlogCategoryFolder(const Text& accountFolder, const Text& category) {
  if (category.empty()) return std::nullopt;
  return files::SafeJoin(accountFolder, category);
}

Text BlogIndexPath(const Text& accountFolder) {
  return JoinTexts({accountFolder, "\\", ToGbk("目录.html")});
}
