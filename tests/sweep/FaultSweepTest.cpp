// Every job through its real handler against the sample space, once cleanly and then under each
// fault of the network or the disk. Under every fault: no crash, no hang past the lowered
// time-outs, nothing written outside the account folder, nothing the clean run saved destroyed, and
// a message that does not tell a failed job as a whole success.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "album/AlbumHandlers.h"
#include "blog/BlogHandlers.h"
#include "net/Download.h"
#include "net/PageFetch.h"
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
#include "video/VideoHandlers.h"
#include "video/VideoWindow.h"
#include "widgets/QtText.h"
#include "widgets/VideoPlayerBox.h"

namespace {

namespace fs = std::filesystem;
using sample::Fault;

}  // namespace

namespace {

enum class Job {
  ListBlogs,
  DownloadBlogs,
  ExportText,
  BuildEbook,
  ListAlbums,
  DownloadPhotos,
  ListVideos,
  SaveVideo
};

enum class Hit {
  NotFound,
  Cut,
  Stall,
  ZeroByte,
  Huge,
  NoMarkers,
  TooManyRequests,
  Unavailable,
  UnwritableLocation,  // a file lies where the save location's folder should be
  ExistingReadOnly,    // a folder holding a file lies where the job's first file should go
};

const char* JobName(Job j) {
  switch (j) {
    case Job::ListBlogs: return "ListBlogs";
    case Job::DownloadBlogs: return "DownloadBlogs";
    case Job::ExportText: return "ExportText";
    case Job::BuildEbook: return "BuildEbook";
    case Job::ListAlbums: return "ListAlbums";
    case Job::DownloadPhotos: return "DownloadPhotos";
    case Job::ListVideos: return "ListVideos";
    case Job::SaveVideo: return "SaveVideo";
  }
  return "?";
}

const char* HitName(Hit h) {
  switch (h) {
    case Hit::NotFound: return "NotFound";
    case Hit::Cut: return "Cut";
    case Hit::Stall: return "Stall";
    case Hit::ZeroByte: return "ZeroByte";
    case Hit::Huge: return "Huge";
    case Hit::NoMarkers: return "NoMarkers";
    case Hit::TooManyRequests: return "TooManyRequests";
    case Hit::Unavailable: return "Unavailable";
    case Hit::UnwritableLocation: return "UnwritableLocation";
    case Hit::ExistingReadOnly: return "ExistingReadOnly";
  }
  return "?";
}

bool IsNetworkFault(Hit h) { return h != Hit::UnwritableLocation && h != Hit::ExistingReadOnly; }

Fault FaultOf(Hit h) {
  switch (h) {
    case Hit::NotFound: return Fault::NotFound404;
    case Hit::Cut: return Fault::CutMidBody;
    case Hit::Stall: return Fault::Stall;
    case Hit::ZeroByte: return Fault::ZeroByteInText;
    case Hit::Huge: return Fault::Huge;
    case Hit::NoMarkers: return Fault::PlainText;
    case Hit::TooManyRequests: return Fault::TooManyRequests;
    case Hit::Unavailable: return Fault::Unavailable;
    default: return Fault::None;
  }
}

const char* kQq = "20001";
const QString kVideoSaved = QStringLiteral("下载成功");

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every regular file under root with its bytes, and every folder (bytes "<dir>").
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    found[rel] = it->is_directory() ? std::string("<dir>") : Slurp(it->path());
  }
  return found;
}

class FaultSweep : public ::testing::TestWithParam<std::tuple<Job, Hit>> {
 protected:
  static void SetUpTestSuite() { UseOwnCacheFolder("fault_sweep_test"); }
  static void TearDownTestSuite() { RemoveOwnCacheFolder(); }

  void SetUp() override {
    // Short time-outs: a stalled answer is given up after a second, a huge one after 4 MiB,
    // a throttling service after one more try.
    Limits().connectTimeoutMs = 3000;
    Limits().stallSeconds = 1;
    Limits().maxBodyBytes = 4u << 20;
    Limits().networkRetries = 1;
    Limits().backoff = std::chrono::milliseconds(5);
    Limits().throttleRetries = 1;
    Limits().throttleWait = std::chrono::milliseconds(50);
    Limits().maxThrottleWait = std::chrono::milliseconds(100);
    space.SetRetryAfter(1);
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    root = fs::path(tmp.path().toStdString());
    account = sample::FindAccount(kQq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(kQq));
    UseSaveRoot(root / "dl");
  }
  void TearDown() override {
    video.reset();
    space.Stop();
  }

  void UseSaveRoot(const fs::path& saveRoot) {
    window.SetSaveRoot(QString::fromStdString(saveRoot.string()));
    accountNative = fs::path(saveRoot.string() + kQq);
    accountFolder = ToGbk(accountNative.string());
  }

  // The requests the fault is put on, by job.
  std::vector<std::string> FaultPrefixes(Job job) const {
    const sample::Article& first = account->articles[0];
    switch (job) {
      case Job::ListBlogs: return {"/cgi-bin/blognew/get_abs"};
      case Job::DownloadBlogs:
      case Job::ExportText:
        return {"/cgi-bin/blognew/blog_output_data",
                "/pic/" + account->qq + "/" + std::string(first.blogId)};
      case Job::BuildEbook: return {"/fcg-bin/cgi_get_portrait.fcg", "/portrait/"};
      case Job::ListAlbums: return {"/fcgi-bin/fcg_list_album", "/fcgi-bin/fcg_list_photo"};
      case Job::DownloadPhotos: return {"/photo/" + account->qq + "/"};
      case Job::ListVideos: return {"/cgi-bin/blognew/blog_output_titlelist"};
      case Job::SaveVideo: return {"/video/"};
    }
    return {};
  }

  // The job as the user starts it; what it told the user.
  QString Run(Job job, bool clean) {
    desktop.messages.clear();
    switch (job) {
      case Job::ListBlogs: ListBlogs(window.Blog()); break;
      case Job::DownloadBlogs: FillAndDownload(); break;
      case Job::ExportText:
        // The text comes from the pages a download (under the fault, when there is one) left.
        FillAndDownload();
        desktop.messages.clear();
        ExportPlainText(window.Blog());
        break;
      case Job::BuildEbook:
        if (clean) FillAndDownload();
        FillBlogRows(window.blogs, *account);
        desktop.messages.clear();
        BuildChmEbook(window.Blog());
        break;
      case Job::ListAlbums: ListAlbums(window.Albums()); break;
      case Job::DownloadPhotos:
        if (clean) {
          ListAlbums(window.Albums());
          listed = window.photos->Rows();
          listedPhotos = static_cast<int>(listed.size());
          // The clean run saves the first photos only; the rest are fetched under the fault.
          window.photos->SetRows({listed.begin(), listed.begin() + 3});
        } else {
          window.photos->SetRows(listed);
        }
        desktop.messages.clear();
        DownloadPhotos(window.Albums());
        break;
      case Job::ListVideos: ListVideos(window.Videos()); break;
      case Job::SaveVideo: return SaveVideo();
    }
    return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
  }

  void FillAndDownload() {
    FillBlogRows(window.blogs, *account);
    DownloadBlogs(window.Blog());
  }

  // The video window on the first video of the account: streamed into the cache, listed, and
  // the listed file saved with a double click. What the user saw: the message, or the box's
  // note when nothing could be listed.
  QString SaveVideo() {
    video.reset();
    // Opening the window makes the account folder; one that has become unwritable since is
    // left as it is.
    std::error_code ec;
    fs::create_directories(accountNative, ec);
    return SaveFirstListedVideo(video,
                                VideoToOpen(account->articles[2].title,
                                            space.Url(account->articles[2].videos.at(0)),
                                            accountFolder),
                                desktop);
  }

  // Puts the disk fault in place; the path the clean run had there is no more compared.
  void BreakDisk(Job job, Hit hit) {
    if (IsNetworkFault(hit)) return;
    if (hit == Hit::UnwritableLocation) {
      // A file where the save location's folder should be: nothing can be made below it.
      std::ofstream(root / "blocked") << "a file, not a folder";
      UseSaveRoot(root / "blocked" / "dl");
      return;
    }
    const fs::path target = FirstTarget(job);
    if (target.empty()) return;
    // Root writes through read-only bits, so the name is held by a folder: no file can be
    // written there, and what the folder holds must survive.
    std::error_code ec;
    fs::remove(target, ec);
    fs::create_directories(target);
    std::ofstream(target / "keep.txt") << "mine";
    blockedTarget = target;
  }

  // The file the job writes first in the account folder; empty for the listings.
  fs::path FirstTarget(Job job) const {
    const sample::Article& first = account->articles[0];
    const std::string category = FromGbk(first.category);
    const std::string title = FromGbk(first.title);
    switch (job) {
      case Job::DownloadBlogs: return accountNative / category / (title + "1.html");
      case Job::ExportText: return accountNative / "txt" / category / (title + "1.txt");
      case Job::BuildEbook: {
        for (const auto& e : fs::directory_iterator(accountNative))
          if (e.path().extension() == ".chm") return e.path();
        return {};
      }
      case Job::DownloadPhotos: {
        for (const auto& e : fs::recursive_directory_iterator(accountNative))
          if (e.is_regular_file() && e.path().extension() == ".jpg") return e.path();
        return {};
      }
      case Job::SaveVideo:
        // The first player's video is an MP4, whatever its address says.
        return accountNative / "视频" / (FromGbk(account->articles[2].title) + ".mp4");
      default: return {};
    }
  }

  static std::string FromGbk(const Text& t) { return ToQString(t).toStdString(); }

  TestOverride<NetLimits> limits_;  // the test's own limits
  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  fs::path root;
  const sample::Account* account = nullptr;
  fs::path accountNative;
  Text accountFolder;
  fs::path blockedTarget;
  int listedPhotos = 0;
  std::vector<PhotoRow> listed;  // the photo rows of the clean listing
  std::unique_ptr<VideoWindow> video;
};

// What a message must say after a run under a fault that touched the job: the failure, with its
// count, and never the clean run's words alone.
void ExpectFailureTold(Job job, Hit hit, const QString& clean, const QString& faulted) {
  SCOPED_TRACE(faulted.toStdString());
  if (job != Job::BuildEbook || !IsNetworkFault(hit)) EXPECT_NE(faulted, clean);
  switch (job) {
    case Job::ListBlogs:
    case Job::ListAlbums:
    case Job::ListVideos:
      // A plain answer is an answer: the service said there is nothing.
      if (hit != Hit::NoMarkers) EXPECT_TRUE(faulted.contains(QStringLiteral("失败")));
      break;
    case Job::DownloadBlogs:
      if (hit == Hit::UnwritableLocation)
        EXPECT_TRUE(faulted.contains(QStringLiteral("无法创建")));
      else
        EXPECT_TRUE(faulted.contains(QStringLiteral("未能保存")));
      break;
    case Job::ExportText:
      if (hit == Hit::UnwritableLocation)
        EXPECT_TRUE(faulted.contains(QStringLiteral("请先下载日志")) ||
                    faulted.contains(QStringLiteral("无法创建")));
      else
        EXPECT_TRUE(faulted.contains(QStringLiteral("未能写入")));
      break;
    case Job::BuildEbook:
      // Without the nickname the book is still made, under the name the answer gave.
      if (IsNetworkFault(hit) && faulted.startsWith(QStringLiteral("电子书打包完成！"))) break;
      EXPECT_FALSE(faulted.startsWith(QStringLiteral("电子书打包完成！")));
      break;
    case Job::DownloadPhotos:
      if (hit == Hit::UnwritableLocation)
        EXPECT_TRUE(faulted.contains(QStringLiteral("无法创建")));
      else if (hit == Hit::ZeroByte || hit == Hit::NoMarkers)
        // Photos are saved as served: nothing failed, and nothing is said to have.
        EXPECT_FALSE(faulted.contains(QStringLiteral("未能保存")));
      else
        EXPECT_TRUE(faulted.contains(QStringLiteral("未能保存")));
      break;
    case Job::SaveVideo: EXPECT_NE(faulted, kVideoSaved); break;
  }
}

// Whether the fault reaches the job at all (a listing writes no file; an export of pages that a
// download under a network fault left whole has nothing to fail).
// A video is bytes without markers: a whole 200 answer (one with a zero byte, or plain text) is
// the video as served, and the user's save of it replaces the copy of that title on purpose.
bool ServedAsIs(Job job, Hit hit) {
  return job == Job::SaveVideo && (hit == Hit::ZeroByte || hit == Hit::NoMarkers);
}

bool FaultTouches(Job job, Hit hit) {
  if (ServedAsIs(job, hit)) return false;
  const bool lists = job == Job::ListBlogs || job == Job::ListAlbums || job == Job::ListVideos;
  if (!IsNetworkFault(hit)) return !lists;
  if (job == Job::ExportText) return false;
  return true;
}

TEST_P(FaultSweep, JobUnderFault) {
  const auto [job, hit] = GetParam();

  const QString clean = Run(job, true);
  ASSERT_FALSE(clean.isEmpty());
  if (job == Job::SaveVideo) ASSERT_EQ(clean, kVideoSaved);

  BreakDisk(job, hit);
  const fs::path cleanAccount = root / (std::string("dl") + kQq);
  std::map<std::string, std::string> earlier = Snapshot(cleanAccount);
  const std::map<std::string, std::string> before = Snapshot(root);
  if (IsNetworkFault(hit))
    for (const std::string& prefix : FaultPrefixes(job)) space.SetFault(prefix, FaultOf(hit));

  const auto start = std::chrono::steady_clock::now();
  const QString faulted = Run(job, false);
  const auto took = std::chrono::steady_clock::now() - start;
  space.ClearFaults();

  // No hang: every wait is bounded by the lowered limits, far below this.
  EXPECT_LT(took, std::chrono::seconds(60));

  // Nothing written outside the account folder.
  const std::map<std::string, std::string> after = Snapshot(root);
  const std::string inside = std::string("dl") + kQq;
  for (const auto& [path, bytes] : after) {
    if (path == inside || path.starts_with(inside + "/")) continue;
    auto it = before.find(path);
    EXPECT_TRUE(it != before.end() && it->second == bytes) << "written outside: " << path;
  }

  // Nothing the clean run saved destroyed: every file is still there with its bytes.
  const std::map<std::string, std::string> now = Snapshot(cleanAccount);
  for (const auto& [path, bytes] : earlier) {
    // The catalogue and SHA256SUMS follow what lies there (a list of nothing is no file): checked
    // below against the disk.
    if (path == "SHA256SUMS" || path.starts_with(ToUtf8(CatalogueName()))) continue;
    auto it = now.find(path);
    if (it == now.end()) {
      // The e-book's project files are the build's own and go at its end.
      ADD_FAILURE() << "lost: " << path;
      continue;
    }
    if (ServedAsIs(job, hit) && fs::path(path) == FirstTarget(job).lexically_relative(cleanAccount))
      continue;
    // The gallery tells what the latest photo download left on disk: written afresh, not kept.
    if (job == Job::DownloadPhotos && path == "相册目录.html") continue;
    // So does 目录.html of the pages that lie there: a folder where a page lay is no page.
    if (job == Job::DownloadBlogs && hit == Hit::ExistingReadOnly && path == "目录.html") continue;
    EXPECT_TRUE(it->second == bytes) << "changed: " << path;
  }
  if (!blockedTarget.empty()) EXPECT_EQ(Slurp(blockedTarget / "keep.txt"), "mine");
  // What the network did leaves SHA256SUMS and the record true to the disk (a disk fault puts a
  // folder of the test's own where a listed file lay).
  const bool lists = job == Job::ListBlogs || job == Job::ListAlbums || job == Job::ListVideos;
  if (IsNetworkFault(hit) && !lists) ExpectArchiveConsistent(cleanAccount);

  // The outcome told truthfully.
  if (FaultTouches(job, hit)) {
    ExpectFailureTold(job, hit, clean, faulted);
    // And how many: every page (the fault is on all of them), every photo the clean run left
    // to fetch, or the one file whose name is held.
    const bool one = hit == Hit::ExistingReadOnly;
    QString count;
    if (job == Job::DownloadBlogs && hit != Hit::UnwritableLocation)
      count = QStringLiteral("其中 %1 篇日志").arg(one ? 1 : account->articles.size());
    if (job == Job::DownloadPhotos && hit != Hit::UnwritableLocation) {
      // A photo is bytes without markers: a whole 200 answer is saved as served. Two rows share
      // a name with another row (two albums named 旅行) and are saved under a numbered one.
      const bool servedAsIs = hit == Hit::ZeroByte || hit == Hit::NoMarkers;
      count = servedAsIs ? QStringLiteral("其中 2 张相片因文件名与另一个相同")
                         : QStringLiteral("其中 %1 张相片未能保存").arg(one ? 1 : listedPhotos - 3);
    }
    if (job == Job::ExportText && one) count = QStringLiteral("其中 1 个文本文件未能写入");
    EXPECT_TRUE(faulted.contains(count))
        << faulted.toStdString() << " lacks " << count.toStdString();
  } else
    EXPECT_EQ(faulted, clean);
  if (ServedAsIs(job, hit)) {
    const std::string copy = Slurp(FirstTarget(job));
    if (hit == Hit::NoMarkers)
      EXPECT_EQ(copy.find("FLV"), std::string::npos);
    else
      EXPECT_NE(copy.find('\0'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    sweep, FaultSweep,
    ::testing::Combine(::testing::Values(Job::ListBlogs, Job::DownloadBlogs, Job::ExportText,
                                         Job::BuildEbook, Job::ListAlbums, Job::DownloadPhotos,
                                         Job::ListVideos, Job::SaveVideo),
                       ::testing::Values(Hit::NotFound, Hit::Cut, Hit::Stall, Hit::ZeroByte,
                                         Hit::Huge, Hit::NoMarkers, Hit::TooManyRequests,
                                         Hit::Unavailable, Hit::UnwritableLocation,
                                         Hit::ExistingReadOnly)),
    [](const ::testing::TestParamInfo<std::tuple<Job, Hit>>& info) {
      return std::string(JobName(std::get<0>(info.param))) + "_" + HitName(std::get<1>(info.param));
    });

}  // namespace
