#pragma once
// Where the text export puts an article's text, and the page copy the browser box is given.
// Pure functions over GBK texts.

#include <optional>
#include <string_view>

#include "text/Text.h"

// accountFolder + "\txt".
Text TextFolder(const Text& accountFolder);
// txt + "\" + category: the folder of a category's text files; nothing for an article without
// category (its text lies in txt itself) or a category that would leave the account folder.
std::optional<Text> TextCategoryFolder(const Text& accountFolder, const Text& category);
// The text file of a row, named like its page with ".txt": txt\category\title + number + ".txt",
// or txt\title + number + ".txt" without category. Nothing when the path would leave the folder.
std::optional<Text> TextFilePath(const Text& accountFolder, const Text& category, const Text& title,
                                 const Text& number);

// The page with its head closed: the saved pages leave <HEAD> open, which Qt's HTML reader takes
// as a page without body. "</HEAD>" goes in before the first <BODY when the page opens a head
// and closes none; any other page is returned as it is.
Text WithHeadClosed(std::string_view page);
