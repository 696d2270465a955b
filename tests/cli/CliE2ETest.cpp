// The real qzone-backup as a child process, with no display in its environment, against the
// sample space, which it reaches under the real service hosts through http_proxy as any proxy of
// the environment: the window's files, a second run that fetches nothing already saved, a stop by
// signal that leaves every file whole, the exit status of bad input and of a closed space, and
// the lock that keeps a second process out of the account folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "album/AlbumHandlers.h"
#include "blog/BlogHandlers.h"
#include "jobs/AccountLock.h"
#include "jobs/Catalogue.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/ProxyEnvironment.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "video/VideoHandlers.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int exitCode = -1;
  bool crashed = false;
  QString out;
  QString err;
};

class CliE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path();
  }

  // The environment of a scheduled run: no display of any kind, the proxy the sample space.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const char* name : ProxyEnvironment::kNames) env.remove(name);
    env.insert("http_proxy", QString::fromStdString(space.BaseUrl()));
    return env;
  }

  void Start(QProcess& child, const QStringList& args) const {
    child.setProcessEnvironment(Environment());
    child.start(QStringLiteral(QZ_BACKUP), args);
    ASSERT_TRUE(child.waitForStarted(10000));
  }

  static Ran Result(QProcess& child) {
    Ran ran;
    ran.crashed = child.exitStatus() == QProcess::CrashExit;
    ran.exitCode = child.exitCode();
    ran.out = QString::fromUtf8(child.readAllStandardOutput());
    ran.err = QString::fromUtf8(child.readAllStandardError());
    return ran;
  }

  Ran Run(const QStringList& args) const {
    QProcess child;
    Start(child, args);
    EXPECT_TRUE(child.waitForFinished(180000));
    return Result(child);
  }

  fs::path Folder(const QString& under, const char* qq) const {
    return fs::path((root + "/" + under).toStdString()) / qq;
  }

  // Every file below the folder with its bytes, but the catalogue and the lock.
  static std::map<std::string, Bytes> Contents(const fs::path& folder) {
    std::map<std::string, Bytes> found;
    for (const std::string& file : ArchivedFilesBelow(folder))
      found[file] = *files::ReadFile(ToGbk((folder / file).string()));
    if (auto sums = files::ReadFile(ToGbk((folder / "SHA256SUMS").string())))
      found["SHA256SUMS"] = *sums;
    return found;
  }

  static int CountFiles(const fs::path& folder, const std::string& ending) {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename().string().ends_with(ending)) ++n;
    return n;
  }

  static std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (files::IsTemporaryName(e.path().filename().string())) found.push_back(e.path().string());
    return found;
  }

  sample::SampleSpace space;
  QTemporaryDir tmp;
  QString root;
};

TEST_F(CliE2E, PhotosAreTheWindowsAndASecondRunFetchesNoPhoto) {
  fs::create_directory((root + "/cli").toStdString());
  const Ran first = Run({"--photos", "20001", root + "/cli"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
  EXPECT_TRUE(first.out.contains(QStringLiteral("[相片下载] 下载完成"))) << first.out.toStdString();
  // Not a terminal: plain lines, the last one with the whole count.
  EXPECT_TRUE(first.err.contains(QStringLiteral("[相片下载] 相片 9/9"))) << first.err.toStdString();
  const fs::path cli = Folder("cli", "20001");
  ExpectArchiveConsistent(cli);

  // The window's handlers for the same account, into a folder of their own: the same files with
  // the same bytes and times, the same SHA256SUMS.
  const fs::path window = Folder("win", "20001");
  {
    TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
    TestDesktop desktop;
    TestMainWindow w;
    fs::create_directory((root + "/win").toStdString());
    w.SetQq("20001");
    w.SetSaveRoot(root + "/win/");
    ListAlbums(w.Albums());
    DownloadPhotos(w.Albums());
  }
  const auto cliFiles = Contents(cli);
  const auto windowFiles = Contents(window);
  ASSERT_EQ(cliFiles.size(), windowFiles.size());
  for (const auto& [file, bytes] : windowFiles) {
    ASSERT_TRUE(cliFiles.count(file)) << file;
    EXPECT_TRUE(cliFiles.at(file) == bytes) << file;
    if (file.ends_with(".jpg"))
      EXPECT_EQ(fs::last_write_time(cli / file), fs::last_write_time(window / file)) << file;
  }

  // A second run (here with the summary as JSON) fetches the listings and no photo; the window
  // continues the folder the command line filled without fetching one either.
  space.ClearLog();
  const Ran again = Run({"--json", "--photos", "20001", root + "/cli"});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(space.CountRequests("/photo/"), 0u);
  EXPECT_EQ(space.CountRequests("/fcgi-bin/fcg_list_album"), 1u);
  const QJsonObject json = QJsonDocument::fromJson(again.out.toUtf8()).object();
  EXPECT_EQ(json["exitCode"].toInt(-1), 0) << again.out.toStdString();
  EXPECT_EQ(json["jobs"].toArray().size(), 2);
  {
    TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
    TestDesktop desktop;
    TestMainWindow w;
    w.SetQq("20001");
    w.SetSaveRoot(root + "/cli/");
    ListAlbums(w.Albums());
    DownloadPhotos(w.Albums());
  }
  EXPECT_EQ(space.CountRequests("/photo/"), 0u);
  ExpectArchiveConsistent(cli);
}

// All five jobs of 20001: the files of the window's jobs (the e-books made from the same pages;
// they carry the time they were made), and a second run asks for no picture, photo or video.
TEST_F(CliE2E, AllFiveJobsGiveTheWindowsFilesAndASecondRunFetchesNoFile) {
  fs::create_directory((root + "/cli").toStdString());
  const Ran first = Run({"20001", root + "/cli"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
  for (const char* title : {"[日志列表]", "[日志下载]", "[文本]", "[电子书]", "[相册列表]",
                            "[相片下载]", "[视频列表]", "[视频下载]"})
    EXPECT_TRUE(first.out.contains(QString::fromUtf8(title))) << title << first.out.toStdString();
  const fs::path cli = Folder("cli", "20001");
  ExpectArchiveConsistent(cli);

  const fs::path window = Folder("win", "20001");
  {
    TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
    TestDesktop desktop;
    TestMainWindow w;
    fs::create_directory((root + "/win").toStdString());
    w.SetQq("20001");
    w.SetSaveRoot(root + "/win/");
    ListBlogs(w.Blog());
    DownloadBlogs(w.Blog());
    ExportPlainText(w.Blog());
    BuildChmEbook(w.Blog());
    ListAlbums(w.Albums());
    DownloadPhotos(w.Albums());
  }
  const auto cliFiles = Contents(cli);
  auto windowFiles = Contents(window);
  // The window saves a video by playing it in the video window; the command line fetches it.
  std::set<std::string> videos;
  for (const auto& [file, bytes] : cliFiles)
    if (file.starts_with("视频/")) videos.insert(file);
  EXPECT_EQ(videos, (std::set<std::string>{"视频/海边的一天.mp4", "视频/山里的夏天.mp4",
                                           "视频/山里的夏天 (2).flv", "视频/无题.mp4"}));
  std::set<std::string> cliNames, windowNames;
  for (const auto& [file, bytes] : cliFiles)
    if (!videos.count(file) && file != "SHA256SUMS") cliNames.insert(file);
  for (const auto& [file, bytes] : windowFiles)
    if (file != "SHA256SUMS") windowNames.insert(file);
  EXPECT_EQ(cliNames, windowNames);
  for (const std::string& file : windowNames) {
    if (!cliFiles.count(file) || file.ends_with(".chm") || file.ends_with(".epub")) continue;
    EXPECT_TRUE(cliFiles.at(file) == windowFiles.at(file)) << file;
    // The files of the service carry its times; the two index pages the time they were written.
    if (file != "目录.html" && file != "相册目录.html")
      EXPECT_EQ(fs::last_write_time(cli / file), fs::last_write_time(window / file)) << file;
  }

  space.ClearLog();
  const Ran again = Run({"20001", root + "/cli"});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString() << again.out.toStdString();
  for (const char* files : {"/pic/", "/photo/", "/video/"})
    EXPECT_EQ(space.CountRequests(files), 0u) << files;
  EXPECT_GT(space.CountRequests("/cgi-bin/blognew/blog_output_data"), 0u) << "pages are fetched";
  ExpectArchiveConsistent(cli);
}

TEST_F(CliE2E, VideosAreSavedOnceUnderTheirTitles) {
  const Ran first = Run({"--videos", "20001", root});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
  const fs::path videos = Folder("", "20001") / "视频";
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(videos)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"海边的一天.mp4", "山里的夏天.mp4", "山里的夏天 (2).flv",
                                          "无题.mp4"}));
  ExpectArchiveConsistent(Folder("", "20001"));
  space.ClearLog();
  const Ran again = Run({"--videos", "20001", root});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(space.CountRequests("/video/"), 0u);
  EXPECT_GT(space.CountRequests("/cgi-bin/blognew/blog_output_data"), 0u);
}

TEST_F(CliE2E, BadInputIsOneLineAndExitTwo) {
  fs::create_directory((root + "/ro").toStdString());
  fs::permissions((root + "/ro").toStdString(), fs::perms::owner_read | fs::perms::owner_exec);
  struct {
    const char* name;
    QStringList args;
    const char* says;
  } const cases[] = {
      {"letters in the QQ number", {"2000l", root}, "QQ号码只能由数字组成"},
      {"an unknown option", {"--photo", "20001", root}, "未知的选项"},
      {"a folder that does not exist", {"20001", root + "/none"}, "保存目录不存在"},
      {"a folder that cannot be made", {"20001", root + "/ro"}, "无法创建账号目录"},
      {"no folder", {"20001"}, "缺少参数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Root writes anywhere.
    if (std::string(c.name) == "a folder that cannot be made" && ::geteuid() == 0) continue;
    const Ran ran = Run(c.args);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_TRUE(ran.err.startsWith("qzone-backup: " + QString::fromUtf8(c.says)))
        << ran.err.toStdString();
    EXPECT_EQ(ran.err.count('\n'), 1) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QString());
  }
  EXPECT_EQ(space.RequestLog().size(), 0u);
  EXPECT_FALSE(fs::exists((root + "/none").toStdString()));
}

TEST_F(CliE2E, AClosedSpaceExitsThree) {
  const Ran ran = Run({"20000", root});
  EXPECT_EQ(ran.exitCode, 3) << ran.err.toStdString() << ran.out.toStdString();
  EXPECT_TRUE(ran.out.contains(QStringLiteral("没有可备份的内容"))) << ran.out.toStdString();
}

// A stop by SIGINT in the middle of 20400's photos (answers slowed so that it is the middle): a
// second process is refused while the first runs; the first ends within a couple of seconds with
// 130, every file in place whole and no temporary; the next run completes and fetches only what
// was missing.
TEST_F(CliE2E, SigintInTheMiddleEndsCleanAndTheNextRunCompletes) {
  const fs::path folder = Folder("", "20400");
  space.SetBytesPerSecond(200000);
  QProcess first;
  Start(first, {"--photos", "20400", root});
  while (first.state() == QProcess::Running && CountFiles(folder, ".jpg") < 12)
    first.waitForFinished(20);
  ASSERT_EQ(first.state(), QProcess::Running) << Result(first).err.toStdString();

  const Ran second = Run({"--photos", "20400", root});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_TRUE(second.err.contains(QStringLiteral("进程号 %1").arg(first.processId())))
      << second.err.toStdString();

  QElapsedTimer stopping;
  stopping.start();
  ::kill(static_cast<pid_t>(first.processId()), SIGINT);
  ASSERT_TRUE(first.waitForFinished(10000));
  const qint64 stopMs = stopping.elapsed();
  const Ran stopped = Result(first);
  EXPECT_FALSE(stopped.crashed);
  EXPECT_EQ(stopped.exitCode, 130) << stopped.err.toStdString();
  EXPECT_LT(stopMs, 2500) << "the stop took that long";
  EXPECT_TRUE(stopped.out.contains(QStringLiteral("已停止（SIGINT）"))) << stopped.out.toStdString();
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>());

  // Every photo in place is whole.
  const sample::Account& account = *sample::FindAccount("20400");
  std::map<std::string, int> saved;  // photo path -> 1
  for (const sample::Album& album : account.albums)
    for (std::size_t j = 0; j < album.photos.size(); ++j) {
      const Text file = ToGbk(folder.string()) + "\\" + album.name + "\\" + album.photos[j].name +
                        std::to_string(j + 1) + ".jpg";
      if (!files::Exists(file)) continue;
      EXPECT_TRUE(files::ReadFile(file) == sample::FileBytes(album.photos[j].path))
          << ToUtf8(file);
      saved[album.photos[j].path] = 1;
    }
  EXPECT_GE(saved.size(), 12u);
  EXPECT_LT(saved.size(), 3000u);
  ExpectArchiveConsistent(folder);

  space.SetBytesPerSecond(0);
  space.ClearLog();
  const Ran next = Run({"--photos", "20400", root});
  EXPECT_EQ(next.exitCode, 0) << next.err.toStdString() << next.out.toStdString();
  EXPECT_EQ(space.CountRequests("/photo/"), 3000u - saved.size());
  for (const auto& [path, one] : saved) EXPECT_EQ(space.CountRequests(path), 0u) << path;
  EXPECT_EQ(CountFiles(folder, ".jpg"), 3000);
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>());
  ExpectArchiveConsistent(folder);
}

// SIGTERM stops as SIGINT does, with 143; a second signal ends at once, still without
// temporaries.
TEST_F(CliE2E, SigtermAndASecondSignal) {
  struct {
    const char* name;
    std::vector<int> sent;
    int exitCode;
  } const cases[] = {{"SIGTERM", {SIGTERM}, 143}, {"twice SIGINT", {SIGINT, SIGINT}, 130}};
  space.SetBytesPerSecond(100000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name, "20400");
    fs::create_directory((root + "/" + c.name).toStdString());
    QProcess child;
    Start(child, {"--photos", "20400", root + "/" + c.name});
    while (child.state() == QProcess::Running && Temporaries(folder).size() < 3)
      child.waitForFinished(20);
    for (const int signal : c.sent) ::kill(static_cast<pid_t>(child.processId()), signal);
    ASSERT_TRUE(child.waitForFinished(10000));
    const Ran ran = Result(child);
    EXPECT_FALSE(ran.crashed);
    EXPECT_EQ(ran.exitCode, c.exitCode) << ran.err.toStdString();
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>());
  }
}

}  // namespace
