#pragma once
// Sorting the blog rows by one column. A key per row is kept in a sorted mirror (ascending, byte
// by byte on the GBK bytes, a key equal to earlier ones placed after them); the rows then go in
// the mirror's order or in its exact reverse. Whole rows move, and with them whatever the list
// keeps beside each (its check mark).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "blog/BlogCatalogue.h"
#include "text/Text.h"

// The text of a blog row's column: 0 number, 1 title, 2 category, 3 publish time, 4 id.
const Text& BlogCell(const BlogRow& row, int column);

// The order of rows with these keys: order[i] is the index of the row that goes i-th. Order 1 is
// ascending, any other order descending, the exact reverse of ascending.
std::vector<std::size_t> SortedOrder(const std::vector<Text>& keys, int order);

// The order of blog rows sorted by a column. Key types: 0 the cell text, 1 the cell read as a
// number, 2 the cell read as a date and time (a row has no item value or image to sort by).
// Nothing when there are no rows, the column is not one of the five or the key type not 0 to 2.
std::optional<std::vector<std::size_t>> BlogRowOrder(const std::vector<BlogRow>& rows, int column,
                                                     int order = 1, int keyType = 0);

// The sort keys. Type 0 is the cell text itself.
// Type 1: the number with exactly 30 decimals (rounded half up), zero-filled on the left to 61
// characters; below -0.0000001 a "-" goes in front. Not a number: read as 0.
Text NumberSortKey(const Text& cell);
// Type 2: "YYYYMMDDHHMMSS" of "YYYY-MM-DD HH:MM[:SS]" or "YYYY/MM/DD HH:MM[:SS]" (the time may be
// left out); blanks around it are allowed. Anything else: "00000000000000".
Text DateSortKey(const Text& cell);
// Type 3: the absolute item value zero-filled to 31 characters, "-" in front when negative.
Text ValueSortKey(std::int32_t itemValue);
// Type 4: the image index (its own sign kept) zero-filled to 31 characters, "-" in front when
// negative.
Text ImageSortKey(int image);
// The key of one row for a key type; nothing for a key type outside 0 to 4.
std::optional<Text> SortKey(int keyType, const Text& cell, std::int32_t itemValue, int image);
