#pragma once
// Fills the blog model with a sample account's articles as the catalogue lists them (numbered from
// 1), without a request, so a download can be run on its own; and changes one cell of a row as a
// test needs it, the check marks kept.

#include <functional>
#include <vector>

#include "blog/BlogModels.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

// `checked` decides each row's mark by its 0-based index; all rows are checked without it.
inline void FillBlogRows(BlogModel* model, const sample::Account& account,
                         const std::function<bool(int)>& checked = nullptr) {
  std::vector<BlogRow> rows;
  for (const sample::Article& a : account.articles)
    rows.push_back({NumberToText(static_cast<long long>(rows.size()) + 1), a.title, a.category,
                    a.pubTime, a.blogId});
  model->SetRows(std::move(rows));
  for (int row = 0; row < model->Count(); ++row)
    model->SetCheckMark(row, !checked || checked(row) ? 1 : 0);
}

// Column `column` of row `row` (0 number, 1 title, 2 category, 3 publish time, 4 id) set to text.
inline void SetBlogCell(BlogModel* model, int row, int column, const Text& text) {
  std::vector<BlogRow> rows = model->Rows();
  const std::vector<char> marks = model->CheckMarks();
  BlogRow& r = rows[static_cast<std::size_t>(row)];
  Text* cells[] = {&r.number, &r.title, &r.category, &r.pubTime, &r.blogId};
  *cells[column] = text;
  model->SetRows(std::move(rows));
  model->SetAllCheckMarks([&](int k, int) { return marks[static_cast<std::size_t>(k)]; });
}
