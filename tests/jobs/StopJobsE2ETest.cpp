// Every job stopped halfway, as a user stops it (a click on the status bar's stop button), against
// the sample space with a latency per answer: nothing new is asked for after the stop, no file is
// left half-written, whole files stay, the message says what was saved and what was not, and a
// second run goes on where it is natural. And a service's "too many requests" to one job holding
// back the next.
#include <gtest/gtest.h>

#include <QProgressBar>

#include <QDirIterator>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "album/AlbumHandlers.h"
#include "blog/BlogHandlers.h"
#include "blog/ChmCompiler.h"
#include "blog/Ebook.h"
#include "blog/EbookBuild.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/SampleRows.h"
#include "support/StopWhen.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"
#include "video/VideoHandlers.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString kConfirm = QStringLiteral(
    "点击确定开始下载日志，日志中图片过多或过大，可能造成软件假死，请耐心等待下载完成的提示即可，"
    "无需结束进程。");

std::string Slurp(const fs::path& path) {
  std::string bytes;
  QFile f(QString::fromStdString(path.string()));
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll().toStdString();
  return bytes;
}

class StopJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    Limits().backoff = 5ms;
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
    // A window on the screen, so the stop button is a button one can click.
    window.show();
  }

  void UseAccount(const char* qq) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    folder = tmp.path().toStdString() + "/dl" + qq;
  }

  // Every file below the account folder, relative to it.
  std::set<std::string> Files() const {
    std::set<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) found.insert(fs::relative(e.path(), folder).string());
    return found;
  }
  // Temporary files (".name.part-…") and staging folders left anywhere below the account folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    if (!fs::exists(folder)) return left;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.find(".part-") != std::string::npos || name.starts_with(".chm-staging"))
        left.push_back(name);
    }
    return left;
  }
  // Requests that arrived after the stop (a request under way when it came arrives at once).
  std::size_t RequestsAfter(Clock::time_point stop, std::string_view prefix) const {
    const auto times = space.RequestTimes(prefix);
    return std::count_if(times.begin(), times.end(),
                         [stop](Clock::time_point t) { return t > stop + 50ms; });
  }
  QStatusBar* Bar() { return window.statusBar; }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;
  TestOverride<NetLimits> limits_;
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  fs::path folder;
};

// The photos of 20057 (two albums, 57 photos), stopped after a dozen; then pressed again.
TEST_F(StopJobs, PhotoDownloadStoppedKeepsWholePhotosOnlyAndGoesOnWhenPressedAgain) {
  UseAccount("20057");
  ListAlbums(window.Albums());
  ASSERT_EQ(window.photos->Count(), 57);
  std::map<std::string, std::string> served;  // file below the account folder -> photo path
  for (const sample::Album& album : account->albums)
    for (std::size_t j = 0; j < album.photos.size(); ++j)
      served[ToUtf8(album.name) + "/" + ToUtf8(album.photos[j].name) + std::to_string(j + 1) +
             ".jpg"] = album.photos[j].path;

  space.SetLatencyMs(60);
  space.ClearLog();
  desktop.messages.clear();
  StopWhen stop(Bar(), [this] { return space.CountRequests("/photo/") >= 12; });
  DownloadPhotos(window.Albums());
  ASSERT_TRUE(stop.ClickedAt());

  // Nothing was asked for after the stop, and far from every photo before it.
  EXPECT_EQ(RequestsAfter(*stop.ClickedAt(), "/photo/"), 0u);
  EXPECT_LT(space.CountRequests("/photo/"), 57u);
  // Every file there is a whole photo, byte for byte; nothing half-written.
  const std::set<std::string> files = ArchivedFilesBelow(folder);
  for (const std::string& file : files) {
    if (file == "相册目录.html") continue;
    ASSERT_TRUE(served.count(file)) << file;
    EXPECT_EQ(Slurp(folder / file), *sample::FileBytes(served[file])) << file;
  }
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  const int saved = static_cast<int>(files.size()) - 1;  // the gallery besides the photos
  // SHA256SUMS and the record list exactly the whole files on disk.
  ExpectArchiveConsistent(folder);
  EXPECT_GT(saved, 0);
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_EQ(
      desktop.messages[1],
      QStringLiteral("下载已停止：已保存 %1 张相片，未保存 %2 张").arg(saved).arg(57 - saved));
  EXPECT_TRUE(desktop.opened.empty()) << "a stopped download opens no folder";
  // What the stop cancelled is no progress: the bar ends at the photos saved.
  const auto* progress = Bar()->findChild<QProgressBar*>(QStringLiteral("jobProgress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->value(), saved);
  EXPECT_EQ(progress->maximum(), 57);

  // Pressed again, the download takes up the photos it had not saved, and only those.
  space.SetLatencyMs(0);
  space.ClearLog();
  desktop.messages.clear();
  DownloadPhotos(window.Albums());
  EXPECT_EQ(space.CountRequests("/photo/"), static_cast<std::size_t>(57 - saved));
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_EQ(desktop.messages[1],
            QStringLiteral("下载完成\n其中 %1 张相片已在目录中，没有重新下载").arg(saved));
  for (const auto& [file, path] : served)
    EXPECT_EQ(Slurp(folder / file), *sample::FileBytes(path)) << file;
  ExpectArchiveConsistent(folder);
}

// The blog download of 20300 (300 articles with 4 pictures each), stopped after twenty pages: the
// index lists exactly the pages that were saved, and every link of it reaches its page.
TEST_F(StopJobs, BlogDownloadStoppedWritesTheIndexOfTheSavedPages) {
  UseAccount("20300");
  FillBlogRows(window.blogs, *account);
  space.SetLatencyMs(20);
  StopWhen stop(Bar(),
                [this] { return space.CountRequests("/cgi-bin/blognew/blog_output_data") >= 20; });
  DownloadBlogs(window.Blog());
  ASSERT_TRUE(stop.ClickedAt());
  EXPECT_EQ(RequestsAfter(*stop.ClickedAt(), "/"), 0u);
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();

  int pages = 0, pictures = 0;
  for (const std::string& file : Files()) {
    if (file.ends_with(".html") && file != "目录.html") ++pages;
    if (file.ends_with(".jpg") || file.ends_with(".GIF")) ++pictures;
  }
  EXPECT_GT(pages, 0);
  EXPECT_LT(pages, 300);
  const std::string index = Slurp(folder / "目录.html");
  ASSERT_FALSE(index.empty());
  int rows = 0;
  for (std::size_t at = index.find("<tr><td width=5%>"); at != std::string::npos;
       at = index.find("<tr><td width=5%>", at + 1))
    ++rows;
  EXPECT_EQ(rows, pages) << "one index row per saved page";
  const std::string linkStart = "<A target=\"_blank\" href=\"";
  for (std::size_t at = index.find(linkStart); at != std::string::npos;
       at = index.find(linkStart, at + 1)) {
    const std::size_t from = at + linkStart.size();
    const std::size_t end = index.find('"', from);
    ASSERT_NE(end, std::string::npos);
    const auto link = ToUtf8Strict(PercentDecode(index.substr(from, end - from)));
    ASSERT_TRUE(link);
    EXPECT_TRUE(fs::is_regular_file(folder / *link)) << *link;
  }
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_EQ(
      desktop.messages[1],
      QStringLiteral("日志下载已停止：已保存 %1 篇日志、%2 张图片，未保存 %3 篇日志、%4 张图片")
          .arg(pages)
          .arg(pictures)
          .arg(300 - pages)
          .arg(4 * pages - pictures));
  ExpectArchiveConsistent(folder);
}

// The e-book, stopped while its compiler runs: the compiler is ended, and no book, no staging
// folder and no project file is left.
TEST_F(StopJobs, EbookStoppedLeavesNoBookAndNoStagingFolder) {
  UseAccount("20001");
  FillBlogRows(window.blogs, *account);
  DownloadBlogs(window.Blog());
  const std::set<std::string> before = Files();
  desktop.messages.clear();

  // A compiler that would run for a minute.
  const QString script = tmp.path() + "/slow chmcmd";
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/compiler.started\"\nexec sleep 60\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ChmcmdCompiler compiler(script);
  ProgramWideScope<ChmCompiler> inForce(compiler);
  const fs::path started = tmp.path().toStdString() + "/compiler.started";
  StopWhen stop(Bar(), [&started] { return fs::exists(started); });
  const auto begun = Clock::now();
  BuildChmEbook(window.Blog());
  ASSERT_TRUE(stop.ClickedAt());
  EXPECT_LT(Clock::now() - begun, 30s) << "the compiler was not waited for";
  EXPECT_EQ(desktop.messages, QStringList{EbookStoppedMessage()});
  EXPECT_EQ(Files(), before) << "no book, no project file";
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

TEST_F(StopJobs, TextExportStoppedSaysHowManyTextsWereWritten) {
  UseAccount("20300");
  FillBlogRows(window.blogs, *account);
  DownloadBlogs(window.Blog());
  desktop.messages.clear();
  int shown = 0;
  StopWhen stop(Bar(), [&shown] { return ++shown > 5; });
  ExportPlainText(window.Blog());
  ASSERT_TRUE(stop.ClickedAt());
  int texts = 0;
  for (const std::string& file : Files())
    if (file.starts_with("txt/")) ++texts;
  EXPECT_LT(texts, 300);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_EQ(desktop.messages[0], QStringLiteral("转换已停止：已写入 %1 个文本文件，%2 篇日志未转换")
                                     .arg(texts)
                                     .arg(300 - texts));
  ExpectArchiveConsistent(folder);
}

// Each listing stopped halfway says so, with what it listed; it asks for nothing more.
TEST_F(StopJobs, ListingsStoppedSayWhatTheyListed) {
  space.SetLatencyMs(20);
  {
    SCOPED_TRACE("videos");
    UseAccount("20300");
    StopWhen stop(
        Bar(), [this] { return space.CountRequests("/cgi-bin/blognew/blog_output_data") >= 30; });
    ListVideos(window.Videos());
    ASSERT_TRUE(stop.ClickedAt());
    EXPECT_EQ(RequestsAfter(*stop.ClickedAt(), "/"), 0u);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0],
              QStringLiteral("已停止读取视频：已找到 %1 个视频").arg(window.videos->Count()));
    EXPECT_EQ(window.videos->Count(), window.videoList->RowCount());
  }
  desktop.messages.clear();
  space.ClearLog();
  {
    SCOPED_TRACE("albums");
    UseAccount("20400");
    StopWhen stop(Bar(), [this] { return space.CountRequests("/fcgi-bin/fcg_list_photo") >= 1; });
    ListAlbums(window.Albums());
    ASSERT_TRUE(stop.ClickedAt());
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0], QStringLiteral("已停止读取相册：已列出 %1 个相册、%2 张相片")
                                       .arg(window.albumList->RowCount())
                                       .arg(window.photos->Count()));
    EXPECT_EQ(window.photos->Count(), window.photoList->RowCount());
  }
}

// A service that answers one job "too many requests" is remembered: the next job's requests to
// that host wait for the time the answer asked for.
TEST_F(StopJobs, TooManyRequestsToAListingHoldsBackTheNextJob) {
  UseAccount("20001");
  Limits().throttleRetries = 0;  // the listing takes the refusal as its answer
  space.SetRetryAfter(2);
  const std::string last =
      "/fcgi-bin/fcg_list_photo?uin=20001&albumid=" + account->albums.back().id;
  space.SetFault(last, sample::Fault::TooManyRequests, 1);
  ListAlbums(window.Albums());
  const auto refused = space.RequestTimes(last);
  ASSERT_EQ(refused.size(), 1u);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(desktop.messages[0].startsWith(QStringLiteral("读取相册失败：")));

  DownloadPhotos(window.Albums());
  const auto photos = space.RequestTimes("/photo/");
  ASSERT_FALSE(photos.empty());
  EXPECT_GE(photos.front(), refused.front() + 1900ms)
      << "the download asked the refusing host again before the time it was given";
}

}  // namespace
