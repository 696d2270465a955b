// The archive a sequence of jobs leaves in an account folder, checked as its owner would years
// later: `sha256sum -c SHA256SUMS` (coreutils) passes after each job and after a second run of
// them all, SHA256SUMS lists every file saved there, and the saved files carry the times of the
// service (articles' publish times, photos' upload times).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "album/AlbumHandlers.h"
#include "blog/BlogHandlers.h"
#include "blog/BlogPaths.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "support/VideoSave.h"
#include "tools/SampleSpace.h"
#include "video/VideoWindow.h"

namespace {

namespace fs = std::filesystem;

class ArchiveE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseOwnCacheFolder("archive_e2e_test"); }
  static void TearDownTestSuite() { RemoveOwnCacheFolder(); }

  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    account = sample::FindAccount("20001");
    window.SetQq(QStringLiteral("20001"));
    window.SetSaveRoot(tmp.path() + "/dl");
    folder = tmp.path().toStdString() + "/dl20001";
    accountFolder = ToGbk(folder.string());
  }
  void TearDown() override {
    video.reset();
    space.Stop();
  }

  // The video window on an article's video: streamed into the cache, listed, saved with a
  // double click. The message it showed.
  QString SaveVideo(const sample::Article& article, std::size_t k) {
    desktop.messages.clear();
    return SaveFirstListedVideo(
        video, VideoToOpen(article.title, space.Url(article.videos.at(k)), accountFolder),
        desktop);
  }

  QDateTime Modified(const std::string& relative) const {
    return QFileInfo(QString::fromStdString((folder / relative).string())).lastModified();
  }
  static QDateTime ServiceTime(const Text& text, const char* format) {
    return QDateTime::fromString(ToQString(text).trimmed(), QString::fromLatin1(format));
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  fs::path folder;
  Text accountFolder;
  std::unique_ptr<VideoWindow> video;
};

// Blog download, text export, e-book, photo download and the video copies, then all of them once
// more: after each, sha256sum -c passes and SHA256SUMS lists exactly the files in the folder.
TEST_F(ArchiveE2E, Sha256sumPassesAfterEveryJobAndAfterASecondRun) {
  const sample::Article& twoVideos = account->articles[5];  // 山里的夏天: two players
  ASSERT_EQ(twoVideos.videos.size(), 2u);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    FillBlogRows(window.blogs, *account);
    struct Step {
      const char* name;
      std::function<void()> job;
      const char* writes;  // a file the job must have listed
    } steps[] = {
        {"blog download", [&] { DownloadBlogs(window.Blog()); }, "目录.html"},
        {"text export", [&] { ExportPlainText(window.Blog()); }, "txt/生活/春游1.txt"},
        {"e-book", [&] { BuildChmEbook(window.Blog()); }, "小明的日志.epub"},
        {"photo download",
         [&] {
           ListAlbums(window.Albums());
           DownloadPhotos(window.Albums());
         },
         "旅行/IMG_00011 (2).jpg"},
        {"video copies",
         [&] {
           EXPECT_TRUE(SaveVideo(twoVideos, 0).startsWith(QStringLiteral("下载成功")));
           EXPECT_TRUE(SaveVideo(twoVideos, 1).startsWith(QStringLiteral("下载成功")));
         },
         "视频/山里的夏天.mp4"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.job();
      ExpectArchiveConsistent(folder);
      EXPECT_TRUE(ListedInChecksums(folder).count(step.writes)) << step.writes;
    }
  }
  // What the jobs wrote, of every kind, is listed.
  const std::set<std::string> listed = ListedInChecksums(folder);
  for (const char* file : {"生活/春游1.html", "生活/春游0.jpg", "生活/春游1.GIF", "相册目录.html",
                           "家人/全家福1.jpg", "视频/山里的夏天.flv"})
    EXPECT_TRUE(listed.count(file)) << file;
}

// Each saved page, its pictures and its text copy carry the article's publish time (pubTime,
// local time), whatever the catalogue's cut left after it; a row whose time cannot be read keeps
// the time of saving.
TEST_F(ArchiveE2E, PagesPicturesAndTextsCarryTheirArticlesTime) {
  FillBlogRows(window.blogs, *account);
  // The catalogue's cut leaves the byte that follows the value.
  for (int row = 0; row < window.blogs->Count(); ++row)
    SetBlogCell(window.blogs, row, 3, window.blogs->At(row).pubTime + " ");
  const int unreadable = 1;  // 读书笔记: no pictures
  SetBlogCell(window.blogs, unreadable, 3, ToGbk("去年春天"));
  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  DownloadBlogs(window.Blog());
  ExportPlainText(window.Blog());

  int picture = 0;  // the picture list runs over the whole download
  for (int row = 0; row < static_cast<int>(account->articles.size()); ++row) {
    const sample::Article& a = account->articles[row];
    SCOPED_TRACE(ToUtf8(a.title));
    const std::string stem = ToUtf8(a.category) + "/" + ToUtf8(a.title);
    const std::string number = std::to_string(row + 1);
    std::vector<std::string> files = {stem + number + ".html", "txt/" + stem + number + ".txt"};
    for (const std::string& path : a.pictures) {
      const bool gif = sample::FileBytes(path)->starts_with("GIF");
      files.push_back(stem + std::to_string(picture++) + (gif ? ".GIF" : ".jpg"));
    }
    for (const std::string& file : files) {
      ASSERT_TRUE(fs::is_regular_file(folder / file)) << file;
      if (row == unreadable)
        EXPECT_GE(Modified(file), before) << file;
      else
        EXPECT_EQ(Modified(file), ServiceTime(a.pubTime, "yyyy-MM-dd HH:mm")) << file;
    }
  }
  ExpectArchiveConsistent(folder);
}

}  // namespace
