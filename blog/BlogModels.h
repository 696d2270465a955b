#pragma once
// The blog tab's lists as data: the article rows of the listing with their check marks, and the
// picture rows a download lists, with the columns and captions of the window design.
// User-interface thread only.

#include <memory>

#include "blog/BlogCatalogue.h"
#include "widgets/RowTableModel.h"

using BlogModel = RowTableModel<BlogRow>;
using BlogPictureModel = RowTableModel<BlogPictureRow>;

std::unique_ptr<BlogModel> MakeBlogModel();
std::unique_ptr<BlogPictureModel> MakeBlogPictureModel();

// Sorts the rows by a column (blog/ListSort.h: order 1 ascending, otherwise descending; key type
// 0 text, 1 number, 2 date); the check marks go with their rows. False, and the rows as they
// were, when there are none, the column is not one of the five or the key type not 0 to 2.
bool SortBlogRows(BlogModel& model, int column, int order = 1, int keyType = 0);
