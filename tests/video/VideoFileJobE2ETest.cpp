// The videos of the listing saved through the engine, without a player: rows as the video listing
// gives them, against the sample space. Names as the video window's copies (the title; numbered
// when taken), the extension the bytes say, the catalogue, a second run that fetches nothing, and
// a video the service no longer serves counted and told while the others are saved.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <set>

#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "video/VideoFileJob.h"

namespace {

namespace fs = std::filesystem;

class VideoFileJobE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    folder = fs::path(tmp.path().toStdString()) / "20001";
    fs::create_directory(folder);
  }

  // Every player of the account's articles, numbered over all of them as the listing numbers them.
  std::vector<VideoRow> Rows(const char* qq) const {
    std::vector<VideoRow> rows;
    for (const sample::Article& article : sample::FindAccount(qq)->articles)
      for (const std::string& video : article.videos)
        rows.push_back({Text(std::to_string(rows.size() + 1)), article.title,
                        Text(space.Url(video))});
    return rows;
  }

  std::unique_ptr<VideoFileJob> RunJob(std::vector<VideoRow> rows) {
    auto job = std::make_unique<VideoFileJob>(ToGbk(folder.string()), std::move(rows));
    QEventLoop loop;
    QObject::connect(job.get(), &Job::Ended, &loop, &QEventLoop::quit);
    job->Start();
    loop.exec();
    return job;
  }

  std::set<std::string> VideoFiles() const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder / "视频"))
      found.insert(e.path().filename().string());
    return found;
  }

  sample::SampleSpace space;
  QTemporaryDir tmp;
  fs::path folder;
};

TEST_F(VideoFileJobE2E, EachVideoUnderItsTitleAndASecondRunFetchesNone) {
  const std::vector<VideoRow> rows = Rows("20001");
  ASSERT_EQ(rows.size(), 4u);
  auto job = RunJob(rows);
  EXPECT_EQ(job->Message(), QStringLiteral("视频下载完成：已保存 4 个"));
  EXPECT_EQ(job->SavedNow(), 4);
  // The first player of an article serves MP4, the others FLV; the second of one article is
  // numbered.
  EXPECT_EQ(VideoFiles(), (std::set<std::string>{"海边的一天.mp4", "山里的夏天.mp4",
                                                  "山里的夏天 (2).flv", "无题.mp4"}));
  const sample::Article* twoPlayers = nullptr;
  for (const sample::Article& a : sample::FindAccount("20001")->articles)
    if (a.videos.size() == 2) twoPlayers = &a;
  ASSERT_NE(twoPlayers, nullptr);
  EXPECT_TRUE(files::ReadFile(ToGbk((folder / "视频" / "山里的夏天 (2).flv").string())) ==
              sample::FileBytes(twoPlayers->videos[1]));
  ExpectArchiveConsistent(folder);

  space.ClearLog();
  job = RunJob(rows);
  EXPECT_EQ(space.CountRequests("/video/"), 0u);
  EXPECT_EQ(job->AlreadyThere(), 4);
  EXPECT_EQ(job->Message(),
            QStringLiteral("视频下载完成：已保存 0 个\n其中 4 个视频已在目录中，没有重新下载"));
  EXPECT_EQ(VideoFiles().size(), 4u);
}

TEST_F(VideoFileJobE2E, AVideoNoLongerServedIsCountedAndTheOthersSaved) {
  std::vector<VideoRow> rows = Rows("20001");
  const std::string gone = rows[1].address.substr(space.BaseUrl().size());
  space.SetFault(gone, sample::Fault::NotFound404);
  auto job = RunJob(rows);
  EXPECT_EQ(job->SavedNow(), 3);
  EXPECT_EQ(job->Failed(), 1);
  EXPECT_EQ(job->Message(), QStringLiteral("视频下载完成：已保存 3 个\n其中 1 个视频未能保存，"
                                           "最常见的原因：HTTP 404"));
  ASSERT_EQ(job->Failures().size(), 1u);
  EXPECT_TRUE(job->Failures()[0].what.starts_with(ToUtf8(rows[1].title)));
  EXPECT_EQ(job->Failures()[0].reason, "HTTP 404");
  EXPECT_EQ(VideoFiles().size(), 3u);
  ExpectArchiveConsistent(folder);
}

}  // namespace
