/*
 * Builds the paths of the text export below accountFolder\txt, each joined through
 * files::SafeJoin, and closes the head of pages that leave it open.
 */
#include "blog/PlainText.h"

#include <algorithm>
#include <cctype>

#include "blog/BlogPages.h"
#include "platform/FileSystem.h"
#include "text/Conversions.h"

namespace {

// Position of `what` (lower-case ASCII) in `text`, ignoring the letter case; npos if absent.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
  // Only the text side is lowered, so `what` must already be lower-case; a `from` past the end
  // searches nothing and gives npos.
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                        text.end(), what.begin(), what.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                        });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

}  // namespace

Text TextFolder(const Text& accountFolder) { return accountFolder + "\\txt"; }

std::optional<Text> TextCategoryFolder(const Text& accountFolder, const Text& category) {
  if (category.empty()) return std::nullopt;
  return files::SafeJoin(TextFolder(accountFolder), category);
}

std::optional<Text> TextFilePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number) {
  return files::SafeJoin(TextFolder(accountFolder),
                         InCategory(category, JoinTexts({title, number, ".txt"})));
}

Text WithHeadClosed(std::string_view page) {
  const std::size_t head = FindNoCase(page, "<head");
  // A "</head" anywhere, even before the opening tag, leaves the page as it is.
  if (head == std::string_view::npos || FindNoCase(page, "</head") != std::string_view::npos)
    return Text(page);
  // <BODY is looked for only from the head on. Example: "<HEAD><TITLE>x</TITLE><BODY>" becomes
  // "<HEAD><TITLE>x</TITLE></HEAD><BODY>".
  const std::size_t body = FindNoCase(page, "<body", head);
  if (body == std::string_view::npos) return Text(page);
  return Text(page.substr(0, body)) + "</HEAD>" + Text(page.substr(body));
}
