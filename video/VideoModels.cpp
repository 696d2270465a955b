/*
 * Builds the video tab's two table models, each from its column captions and a function that maps
 * a row and a column index to the text of that cell, handed back as a reference into the row.
 */
#include "video/VideoModels.h"

std::unique_ptr<TitleModel> MakeTitleModel() {
  return std::make_unique<TitleModel>(
      QStringList{"编号", "日志标题", "日志分类", "日志ID"},
      [](const TitleRow& r, int column) -> const Text& {
        // The title list has a category column that nothing fills.
        static const Text kNone;
        // Column 2 always shows the static empty text; index 3 and any larger index show blogId.
        switch (column) {
          case 0: return r.number;
          case 1: return r.title;
          case 2: return kNone;
          default: return r.blogId;
        }
      });
}

std::unique_ptr<VideoModel> MakeVideoModel() {
  return std::make_unique<VideoModel>(QStringList{"编号", "视频标题", "视频地址"},
                                      [](const VideoRow& r, int column) -> const Text& {
                                        // Indexes 2 and beyond show the address.
                                        switch (column) {
                                          case 0: return r.number;
                                          case 1: return r.title;
                                          default: return r.address;
                                        }
                                      });
}
