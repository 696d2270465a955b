// The blog list's check marks and its header-click sort.
#include "blog/BlogHandlers.h"
#include "blog/ListSort.h"
#include "widgets/ReportList.h"

void ToggleBlogCheck(const BlogControls& c) {
  ReportList* list = c.blogList;
  const int row = list->CurrentRow();
  // A click that leaves no row current (on empty space below the rows) changes nothing: it
  // must not reach every row at once.
  if (row < 0) return;
  list->SetCheckMark(row, list->CheckMark(row) == 0 ? 1 : 0);
}

void CheckAllBlogs(const BlogControls& c) {
  for (int r = 0; r < c.blogList->RowCount(); ++r) c.blogList->SetCheckMark(r, 1);
}

void InvertBlogChecks(const BlogControls& c) {
  ReportList* list = c.blogList;
  for (int r = 0; r < list->RowCount(); ++r) list->SetCheckMark(r, list->CheckMark(r) == 0 ? 1 : 0);
}

void SortBlogList(const BlogControls& c, int column) {
  // Always descending by the column's text; a refusal leaves the list as it was.
  SortListByColumn(c.blogList, column, 0, 0);
}
