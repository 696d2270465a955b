#pragma once
// The video tab's two lists as data: the title rows of the articles searched (the working list
// behind the video list) and the video rows, with the columns and captions of the window design.
// User-interface thread only.

#include <memory>

#include "video/VideoDiscovery.h"
#include "widgets/RowTableModel.h"

using TitleModel = RowTableModel<TitleRow>;
using VideoModel = RowTableModel<VideoRow>;

std::unique_ptr<TitleModel> MakeTitleModel();
std::unique_ptr<VideoModel> MakeVideoModel();
