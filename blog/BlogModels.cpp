/*
 * Builds the blog tab's two table models, giving the column captions and how each column reads its
 * row. Also sorts the article model in place by one column.
 */
#include "blog/BlogModels.h"

#include "blog/ListSort.h"

std::unique_ptr<BlogModel> MakeBlogModel() {
  return std::make_unique<BlogModel>(
      QStringList{"编号", "日志标题", "日志分类", "发表日期", "日志ID"}, &BlogCell, true);
}

std::unique_ptr<BlogPictureModel> MakeBlogPictureModel() {
  return std::make_unique<BlogPictureModel>(QStringList{"ID", "日志标题", "日志分类", "日志图片"},
                                            [](const BlogPictureRow& r, int column) -> const Text& {
                                              switch (column) {
                                                case 0: return r.number;
                                                case 1: return r.title;
                                                case 2: return r.category;
                                                default: return r.address;
                                              }
                                            });
}

// BlogRowOrder gives the new order of the rows, or nothing when it refuses. On a refusal the model
// is left untouched, and false lets SortBlogList keep the current row as it was.
bool SortBlogRows(BlogModel& model, int column, int order, int keyType) {
  const auto sorted = BlogRowOrder(model.Rows(), column, order, keyType);
  if (!sorted) return false;
  model.Reorder(*sorted);
  return true;
}
