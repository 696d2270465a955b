#pragma once
// What a test asks of the saved pages of a blog download: that each shows its own article's
// pictures from the files beside it (or from the web, when they were lost), and where each row of
// 目录.html leads.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "blog/Ebook.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

// The pictures of `page` (below the account folder) as the page names them: each a local file
// beside it holding the bytes of the article's own picture k, or, when `lost`, the web address.
inline void ExpectOwnPictures(const Text& accountFolder, const Text& page, const sample::Article& article,
                       const sample::SampleSpace& space, bool lost) {
  SCOPED_TRACE(ToUtf8(page));
  const std::string text = files::ReadFile(accountFolder + "\\" + page).value_or("");
  ASSERT_FALSE(text.empty());
  const Text folder = accountFolder + "\\" + page.substr(0, page.rfind('\\'));
  std::vector<std::string> sources;
  for (std::size_t at = text.find("<img src=\""); at != std::string::npos;
       at = text.find("<img src=\"", at + 1)) {
    const std::size_t from = at + 10;
    sources.push_back(text.substr(from, text.find('"', from) - from));
  }
  ASSERT_EQ(sources.size(), article.pictures.size());
  for (std::size_t k = 0; k < sources.size(); ++k) {
    if (lost) {
      EXPECT_EQ(sources[k], space.Url(article.pictures[k])) << k;
      continue;
    }
    EXPECT_EQ(files::ReadFile(folder + "\\" + PercentDecode(sources[k])),
              sample::FileBytes(article.pictures[k]))
        << sources[k];
  }
}

// The rows of 目录.html as the title each shows and the page its link reaches.
inline std::map<std::string, Text> IndexTargets(const Text& accountFolder) {
  const std::string index =
      files::ReadFile(accountFolder + "\\" + ToGbk("目录.html")).value_or("");
  std::map<std::string, Text> targets;
  const std::string start = "<A target=\"_blank\" href=\"";
  for (std::size_t at = index.find(start); at != std::string::npos;
       at = index.find(start, at + 1)) {
    const std::size_t from = at + start.size();
    const std::size_t end = index.find('"', from);
    const std::size_t title = end + 2;
    targets[index.substr(title, index.find('<', title) - title)] =
        ReplaceAll(PercentDecode(index.substr(from, end - from)), "/", "\\");
  }
  return targets;
}

