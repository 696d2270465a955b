// The blog download through its handler against the sample space, where rows share a page name
// and where pages cannot be written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <map>

#include "blog/BlogHandlers.h"
#include "blog/Ebook.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("日志下载完成！");

class BlogDownloadFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Limits().backoff = std::chrono::milliseconds(5);
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  void ListAccount(const char* qq, const std::function<bool(int)>& checked) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
    FillBlogRows(window.blogList, *account, checked);
  }
  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    DownloadBlogs(window.Blog());
  }
  std::optional<Bytes> Read(const Text& relative) const {
    return files::ReadFile(accountFolder + "\\" + relative);
  }
  fs::path Native(const Text& relative) const {
    return *files::NativePath(accountFolder + "\\" + relative);
  }
  QString LastMessage() const {
    return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
  }

  TestOverride<NetLimits> limits_;  // the test's own limits
  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

// The pictures of `page` (below the account folder) as the page names them: each a local file
// beside it holding the bytes of the article's own picture k, or, when `lost`, the web address.
void ExpectOwnPictures(const Text& accountFolder, const Text& page, const sample::Article& article,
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
std::map<std::string, Text> IndexTargets(const Text& accountFolder) {
  const std::string index = files::ReadFile(accountFolder + "\\" + G("目录.html")).value_or("");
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

// Row 2 titled 日记1 and row 12 titled 日记 both give 日记12.html. Row 2 keeps the name, row 12's
// page goes to 日记12 (2).html, each with its own pictures whether or not row 12's arrive, and
// the index links each row to its own page.
TEST_F(BlogDownloadFaults, TwoRowsOfOnePageNameKeepBothPagesEachWithItsOwnPictures) {
  for (const bool laterPicturesFail : {true, false}) {
    SCOPED_TRACE(laterPicturesFail);
    ListAccount("20300", [](int row) { return row == 1 || row == 11; });
    const sample::Article& earlier = account->articles[1];
    const sample::Article& later = account->articles[11];
    ASSERT_EQ(earlier.pictures.size(), 4u);
    ASSERT_EQ(later.pictures.size(), 4u);
    window.blogList->SetCell(1, 1, G("日记1"));
    window.blogList->SetCell(11, 1, G("日记"));
    window.blogList->SetCell(1, 2, G("生活"));
    window.blogList->SetCell(11, 2, G("生活"));
    space.ClearFaults();
    if (laterPicturesFail)
      for (const std::string& picture : later.pictures)
        space.SetFault(picture, sample::Fault::NotFound404);
    Download();
    const QString renamed = QStringLiteral(
        "\n其中 1 篇日志因文件名与另一个相同，另存为带编号的名字，如“日记12 (2).html”");
    EXPECT_EQ(
        LastMessage(),
        laterPicturesFail
            ? kDone + renamed + QStringLiteral("\n其中 4 张图片未能保存，最常见的原因：HTTP 404")
            : kDone + renamed);

    const Text first = G("生活\\日记12.html");
    const Text second = G("生活\\日记12 (2).html");
    EXPECT_NE(Read(first).value_or("").find(G("日记1</div>")), std::string::npos);
    EXPECT_NE(Read(second).value_or("").find(G("日记</div>")), std::string::npos);
    EXPECT_EQ(Read(second).value_or("").find(G("日记1</div>")), std::string::npos);
    ExpectOwnPictures(accountFolder, first, earlier, space, false);
    ExpectOwnPictures(accountFolder, second, later, space, laterPicturesFail);
    EXPECT_EQ(IndexTargets(accountFolder),
              (std::map<std::string, Text>{{G("日记1"), first}, {G("日记"), second}}));
    ExpectArchiveConsistent(*files::NativePath(accountFolder));
  }
}

// Pictures are named title + index over the whole download: 日记1 with picture 0 and 日记 with
// picture 10 both give 日记10. The later one is saved as 日记10 (2), and each page shows its own.
TEST_F(BlogDownloadFaults, TwoPicturesOfOneNameAreBothKept) {
  ListAccount("20300", [](int row) { return row <= 2; });  // 4 pictures each: 0-3, 4-7, 8-11
  window.blogList->SetCell(0, 1, G("日记1"));
  window.blogList->SetCell(2, 1, G("日记"));
  for (int row : {0, 2}) window.blogList->SetCell(row, 2, G("生活"));
  Download();
  EXPECT_EQ(LastMessage(),
            kDone + QStringLiteral("\n其中 2 张图片因文件名与另一个相同，另存为带编号的"
                                   "名字，如“日记10 (2).jpg”"));
  for (const char* file :
       {"生活\\日记10.jpg", "生活\\日记11.GIF", "生活\\日记10 (2).jpg", "生活\\日记11 (2).jpg"})
    EXPECT_TRUE(fs::is_regular_file(Native(G(file)))) << file;
  ExpectOwnPictures(accountFolder, G("生活\\日记11.html"), account->articles[0], space, false);
  ExpectOwnPictures(accountFolder, G("生活\\日记3.html"), account->articles[2], space, false);
  ExpectArchiveConsistent(*files::NativePath(accountFolder));
}

// A page that cannot be written is counted and told, like a picture that cannot be saved.
TEST_F(BlogDownloadFaults, PagesThatCannotBeWrittenAreToldOnTheSecondLine) {
  struct Case {
    const char* name;
    bool pictureFails;
    QString message;
  } cases[] = {
      {"page only", false,
       kDone + QStringLiteral("\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件")},
      {"page and picture", true,
       kDone + QStringLiteral("\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件"
                              "\n其中 1 张图片未能保存，最常见的原因：HTTP 404")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListAccount("20001", [](int row) { return row < 3; });
    const sample::Article& blocked = account->articles[0];
    const Text pagePath = blocked.category + "\\" + blocked.title + "1.html";
    // A folder holds the page's name: the write fails.
    fs::create_directories(Native(pagePath));
    space.ClearFaults();
    if (c.pictureFails)
      space.SetFault(account->articles[2].pictures[0], sample::Fault::NotFound404);
    Download();
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_TRUE(fs::is_directory(Native(pagePath)));
    // Its pictures and the other pages are saved as ever.
    EXPECT_TRUE(fs::is_regular_file(Native(blocked.category + "\\" + blocked.title + "0.jpg")));
    const sample::Article& second = account->articles[1];
    EXPECT_TRUE(Read(second.category + "\\" + second.title + "2.html"));
  }
}

}  // namespace
