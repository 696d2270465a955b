// The video window with real widgets: layout, the cache scan into the two lists, the copy with
// its number rule and messages (run beside the window, which goes on working), and a video of the
// sample space streamed, listed and saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVideoSink>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/WidgetTestSupport.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "support/VideoSave.h"
#include "tools/SampleSpace.h"
#include "jobs/Job.h"
#include "video/VideoHandlers.h"
#include "video/VideoWindow.h"
#include "widgets/JobRunner.h"
#include "widgets/QtText.h"
#include "widgets/VideoPlayerBox.h"
#include "widgets/VideoScreen.h"

namespace fs = std::filesystem;

namespace {

// No sound device, whatever this machine has: no sound server can be reached (set before the
// media framework starts, at the first player).
const bool kNoSoundServer = [] {
  qputenv("PULSE_SERVER", "unix:/nonexistent/qz-no-sound-server");
  return true;
}();

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kSaved = QStringLiteral("下载成功");
const QString kFailed = QStringLiteral("下载失败，可能视频未加载完成，请稍后再试");

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class VideoWindowTest : public ::testing::Test {
 protected:
  // A cache directory of this process's own: test programs run side by side.
  static void SetUpTestSuite() { UseOwnCacheFolder("video_window_test"); }
  static void TearDownTestSuite() { RemoveOwnCacheFolder(); }

  void SetUp() override {
    char pattern[] = "/tmp/qz-video-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "dl20001");
    video_ = VideoToOpen(G("海边的一天"), Text(), ToGbk((root_ / "dl20001").string()));
  }

  void TearDown() override {
    window_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (!cache_.empty()) fs::remove_all(cache_, ec);
  }

  // A new window on video_.
  VideoWindow* Open() {
    window_.reset();
    window_ = std::make_unique<VideoWindow>(nullptr, video_);
    cache_ = *files::NativePath(window_->CacheFolder());
    return window_.get();
  }

  void PutCached(const std::string& relative, const std::string& bytes = "cached bytes") {
    WriteBytes(cache_ / relative, bytes + " " + relative);
  }

  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < window_->NameList()->count(); ++i)
      names << window_->NameList()->item(i)->text();
    return names;
  }
  QStringList Paths() const {
    QStringList paths;
    for (int i = 0; i < window_->PathList()->count(); ++i)
      paths << window_->PathList()->item(i)->text();
    return paths;
  }
  QString CachePath(const std::string& relative) const {
    return ToQString(window_->CacheFolder()) +
           QString::fromStdString(relative).replace('/', '\\');
  }

  // A double click on item i of 列表框1, as the user gives it; returns once its save has ended.
  void DoubleClick(int i) {
    window_->NameList()->setCurrentRow(i);
    ASSERT_TRUE(SaveToItsEnd(*window_, [this, i] {
      emit window_->NameList()->itemDoubleClicked(window_->NameList()->item(i));
    }));
  }

  fs::path VideoFolder() const { return root_ / "dl20001" / "视频"; }
  fs::path Copy(const std::string& utf8Name) const { return VideoFolder() / utf8Name; }

  fs::path root_;
  fs::path cache_;
  VideoWindowInputs video_;  // what Open() opens the window on
  TestDesktop desktop_;
  std::unique_ptr<VideoWindow> window_;
};

TEST_F(VideoWindowTest, LayoutTextsTimerAndModality) {
  VideoWindow* w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("视频播放下载"));
  EXPECT_EQ(w->size(), QSize(492, 475));  // 498 x 501 outer
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("海边的一天"));
  struct Place {
    const char* name;
    QRect rect;
  } places[] = {{"标签2", {11, 3, 216, 24}},
                {"超文本浏览框1", {8, 32, 472, 320}},
                {"列表框1", {8, 359, 472, 72}},
                {"列表框2", {7, 416, 472, 69}},
                {"标签1", {8, 437, 472, 32}}};
  for (const Place& p : places) {
    auto* control = w->findChild<QWidget*>(QString::fromUtf8(p.name));
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->geometry(), p.rect) << p.name;
  }
  EXPECT_EQ(w->findChild<VideoPlayerBox*>(QStringLiteral("超文本浏览框1")), w->PlayerBox());
  EXPECT_TRUE(w->PathList()->isHidden());
  EXPECT_FALSE(w->NameList()->isHidden());
  EXPECT_FALSE(w->NameList()->isSortingEnabled());
  EXPECT_EQ(
      w->findChild<QLabel*>(QStringLiteral("标签1"))->text(),
      QStringLiteral(
          "先播放视频，等待加载完成后，双击检测出来的文件，即可下载（注意，必须完全加载了才双击"
          "下载，不然得到的只是当前加载的一部分视频而已）"));
  QTimer* clock = w->findChild<QTimer*>(QStringLiteral("时钟1"));
  ASSERT_EQ(clock, w->Clock());
  EXPECT_EQ(clock->interval(), 5000);
  EXPECT_TRUE(clock->isActive());
  EXPECT_EQ(w->NameList()->count(), 0);
}

TEST_F(VideoWindowTest, OpeningEmptiesOnlyTheVideoFilesOfTheProgramsOwnCacheFolder) {
  Open();
  // The folder is the program's own, under the user's cache directory.
  const std::string cacheRoot =
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
  EXPECT_TRUE(cache_.string().starts_with(cacheRoot)) << cache_;
  EXPECT_TRUE(fs::is_directory(cache_));
  PutCached("old[1].flv");
  PutCached("deep/er/old[1].mp4");
  PutCached("keep.txt");
  // A folder elsewhere (another program's cache) with a video: never touched.
  WriteBytes(root_ / "shared" / "other[1].flv", "theirs");
  // Even when a link in our folder leads there.
  fs::create_directory_symlink(root_ / "shared", cache_ / "link");
  WriteBytes(root_ / "elsewhere.flv", "theirs too");
  fs::create_symlink(root_ / "elsewhere.flv", cache_ / "linked[1].flv");

  Open();
  EXPECT_FALSE(fs::exists(cache_ / "old[1].flv"));
  EXPECT_FALSE(fs::exists(cache_ / "deep/er/old[1].mp4"));
  EXPECT_TRUE(fs::exists(cache_ / "keep.txt"));
  EXPECT_TRUE(fs::exists(root_ / "shared" / "other[1].flv"));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere.flv"));
  EXPECT_EQ(window_->NameList()->count(), 0);
  EXPECT_EQ(window_->PathList()->count(), 0);
}

// Where the user's cache directory has no GBK name the program's folder lies in the temporary
// folder. Another user who put a link there first (to a folder of this user's with videos in it)
// gets nothing: the folder is refused, nothing behind the link is listed or deleted, and the
// player says why it cannot cache.
TEST_F(VideoWindowTest, PlantedLinkInTheTemporaryFolderIsRefusedWithNothingDeleted) {
  const QString ownName = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(ownName + QStringLiteral("_ß"));
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string oldTmpdir = tmpdir ? tmpdir : "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string oldRuntime = runtime ? runtime : "";
  ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  fs::create_directory(root_ / "tmp");
  WriteBytes(root_ / "victim" / "video-cache" / "mine[1].flv", "a video of the user's");
  WriteBytes(root_ / "victim" / "video-cache" / "sub" / "more[1].mp4", "another");
  fs::create_directory_symlink(root_ / "victim",
                               root_ / "tmp" / ("qzone-downloader-" + std::to_string(::geteuid())));

  // The main window hands over what the program finds now: no cache folder.
  video_ = VideoToOpen(video_.title, "http://127.0.0.1:1/video/20001/20001003_0.flv",
                       video_.accountFolder);
  window_ = std::make_unique<VideoWindow>(nullptr, video_);
  window_->RescanCache();
  const QString note = window_->PlayerBox()->Note();
  const Text scanned = window_->CacheFolder();
  window_.reset();
  QCoreApplication::setApplicationName(ownName);
  if (tmpdir)
    ::setenv("TMPDIR", oldTmpdir.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  if (runtime) ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);

  EXPECT_TRUE(video_.cacheFolder.empty());
  EXPECT_TRUE(scanned.empty());
  EXPECT_TRUE(fs::exists(root_ / "victim" / "video-cache" / "mine[1].flv"));
  EXPECT_TRUE(fs::exists(root_ / "victim" / "video-cache" / "sub" / "more[1].mp4"));
  EXPECT_TRUE(note.startsWith(QStringLiteral("视频无法缓存："))) << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("符号链接"))) << note.toStdString();
  int entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "victim")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 4) << "nothing was streamed into it either";
}

TEST_F(VideoWindowTest, ScanListsDisplayNamesKindByKindThenSubfolders) {
  Open();
  for (const char* f :
       {"clip[1].flv", "[1].flv", "Z[1].FLV", "a.mp4", "b[1].3gp", "c[1].f4v", "d[1].hlv",
        "note.txt", "sub/s[1].flv", "sub/inner/i[1].mp4", "视频[1].flv"})
    PutCached(f);
  window_->RescanCache();
  EXPECT_EQ(Names(), (QStringList{"Z.flv", ".flv", "clip.flv", "视频.flv", "d.hlv", "c.f4v",
                                  "b.3gp", ".mp4", "s.flv", "i.mp4"}));
  EXPECT_EQ(Paths(),
            (QStringList{CachePath("Z[1].FLV"), CachePath("[1].flv"), CachePath("clip[1].flv"),
                         CachePath("视频[1].flv"), CachePath("d[1].hlv"), CachePath("c[1].f4v"),
                         CachePath("b[1].3gp"), CachePath("a.mp4"), CachePath("sub/s[1].flv"),
                         CachePath("sub/inner/i[1].mp4")}));
  EXPECT_TRUE(window_->CacheFolder().ends_with("\\"));

  // Every tick builds the lists anew: a file gone meanwhile is gone from the list.
  fs::remove(cache_ / "clip[1].flv");
  window_->RescanCache();
  EXPECT_EQ(Names().size(), 9);
  EXPECT_FALSE(Names().contains("clip.flv"));
  EXPECT_EQ(Names().size(), Paths().size());
}

TEST_F(VideoWindowTest, OneListedFileIsSavedUnderTheTitleAlone) {
  Open();
  PutCached("clip[1].flv", "one");
  window_->RescanCache();
  DoubleClick(0);
  EXPECT_EQ(desktop_.messages, QStringList{kSaved});
  EXPECT_EQ(Slurp(Copy("海边的一天.flv")), "one clip[1].flv");
  EXPECT_EQ(std::distance(fs::directory_iterator(VideoFolder()), {}), 1);
}

TEST_F(VideoWindowTest, SeveralListedFilesCarryTheirPositionAndTheShortNameItsExtension) {
  Open();
  PutCached("a[1].flv", "A");
  PutCached("[1].flv", "short");  // 7 bytes: listed as the bare extension
  PutCached("m[1].mp4", "M");
  window_->RescanCache();
  ASSERT_EQ(Names(), (QStringList{".flv", "a.flv", "m.mp4"}));
  for (int i = 0; i < 3; ++i) DoubleClick(i);
  EXPECT_EQ(desktop_.messages, (QStringList{kSaved, kSaved, kSaved}));
  EXPECT_EQ(Slurp(Copy("海边的一天1.flv")), "short [1].flv");
  EXPECT_EQ(Slurp(Copy("海边的一天2.flv")), "A a[1].flv");
  EXPECT_EQ(Slurp(Copy("海边的一天3.mp4")), "M m[1].mp4");
}

TEST_F(VideoWindowTest, SavingTheSameItemTwiceReplacesTheCopy) {
  Open();
  PutCached("clip[1].flv", "first");
  window_->RescanCache();
  DoubleClick(0);
  PutCached("clip[1].flv", "second, longer than the first");
  window_->RescanCache();
  DoubleClick(0);
  EXPECT_EQ(desktop_.messages, (QStringList{kSaved, kSaved}));
  EXPECT_EQ(Slurp(Copy("海边的一天.flv")), "second, longer than the first clip[1].flv");
}

// Two videos of one article are both saved as 海边的一天.flv from their windows: the second goes to
// 海边的一天 (2).flv and the message says so; each saved again replaces its own copy. A file the
// program did not save there is replaced only by the same bytes.
TEST_F(VideoWindowTest, TwoVideosOfOneNameAreBothKept) {
  // Addresses that answer nothing: the files are put in the cache by the test.
  const Text first = "http://127.0.0.1:1/video/a.flv";
  const Text second = "http://127.0.0.1:1/video/b.flv";
  auto save = [this](const Text& address, const std::string& bytes) {
    window_.reset();
    desktop_.messages.clear();
    video_.address = address;
    Open();
    PutCached("clip[1].flv", bytes);
    window_->RescanCache();
    DoubleClick(0);
    return desktop_.messages.value(0);
  };
  const QString savedAsSecond =
      kSaved +
      QStringLiteral("\n视频目录中原来的文件名已是另一个视频，这个视频另存为“海边的一天 (2).flv”");
  EXPECT_EQ(save(first, "video a"), kSaved);
  EXPECT_EQ(save(second, "video b"), savedAsSecond);
  EXPECT_EQ(save(first, "video a, played to its end"), kSaved);
  EXPECT_EQ(save(second, "video b, played to its end"), savedAsSecond);
  EXPECT_EQ(Slurp(Copy("海边的一天.flv")), "video a, played to its end clip[1].flv");
  EXPECT_EQ(Slurp(Copy("海边的一天 (2).flv")), "video b, played to its end clip[1].flv");
  EXPECT_FALSE(fs::exists(Copy("海边的一天 (3).flv")));

  // Files of the user's own under the names: the same bytes are the same video.
  fs::remove_all(VideoFolder());
  fs::remove(root_ / "dl20001" / "SHA256SUMS");
  fs::remove(root_ / "dl20001" / ToUtf8(CatalogueName()));
  fs::create_directories(VideoFolder());
  WriteBytes(Copy("海边的一天.flv"), "video c clip[1].flv");
  EXPECT_EQ(save(first, "video c"), kSaved);
  EXPECT_EQ(save(second, "video d"), savedAsSecond);
  EXPECT_EQ(Slurp(Copy("海边的一天 (2).flv")), "video d clip[1].flv");
  ExpectArchiveConsistent(root_ / "dl20001");
}

TEST_F(VideoWindowTest, FailuresAreReported) {
  Open();
  PutCached("clip[1].flv");
  window_->RescanCache();

  // No item chosen.
  window_->NameList()->setCurrentRow(-1);
  ASSERT_TRUE(SaveToItsEnd(*window_, [this] { window_->SaveCapturedVideo(); }));
  // A file gone since the last tick.
  fs::remove(cache_ / "clip[1].flv");
  DoubleClick(0);
  EXPECT_EQ(desktop_.messages, (QStringList{kFailed, kFailed}));
  EXPECT_FALSE(fs::exists(Copy("海边的一天.flv")));
}

// The copy runs beside the window: the double click returns at once, the window goes on working
// (its clock, the player, the lists), a second double click meanwhile starts nothing, and the
// outcome is told once the copy has ended. The cached file here is a pipe that gives nothing
// until the test opens its other end, so the copy is held for as long as the test likes.
TEST_F(VideoWindowTest, ASaveRunsBesideTheWindowWhichIgnoresAnotherDoubleClickMeanwhile) {
  Open();
  const fs::path pipe = cache_ / "held[1].flv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  window_->RescanCache();
  ASSERT_EQ(Names(), QStringList{"held.flv"});
  // Opens the other end once the copy waits at it, and closes it: the copy goes on (a pipe is no
  // video file). Also on every way out of the test, so that no copy is left waiting.
  bool released = false;
  const auto release = [&] {
    for (int i = 0; i < 500 && !released; ++i) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        released = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  };
  struct Releaser {
    std::function<void()> release;
    ~Releaser() { release(); }
  } releaser{release};
  // Should the copy block the window after all, the pipe is opened after a while all the same,
  // so that the test fails rather than hangs.
  QTimer force;
  force.setSingleShot(true);
  QObject::connect(&force, &QTimer::timeout, release);
  force.start(10000);
  QSignalSpy ended(window_.get(), &VideoWindow::SaveEnded);

  window_->NameList()->setCurrentRow(0);
  emit window_->NameList()->itemDoubleClicked(window_->NameList()->item(0));
  EXPECT_FALSE(released) << "the double click waited for the copy";
  EXPECT_TRUE(window_->Saving());
  // The window handles its events meanwhile: a timer, a rescan, another double click (ignored).
  bool ticked = false;
  QTimer::singleShot(50, window_.get(), [&ticked] { ticked = true; });
  QTest::qWait(300);
  EXPECT_TRUE(ticked);
  window_->RescanCache();
  EXPECT_EQ(Names(), QStringList{"held.flv"});
  emit window_->NameList()->itemDoubleClicked(window_->NameList()->item(0));
  EXPECT_TRUE(ended.isEmpty());
  EXPECT_TRUE(desktop_.messages.isEmpty());

  release();
  ASSERT_TRUE(released);
  ASSERT_TRUE(ended.wait(10000));
  EXPECT_FALSE(window_->Saving());
  EXPECT_EQ(desktop_.messages, QStringList{kFailed});
  EXPECT_FALSE(fs::exists(Copy("海边的一天.flv")));
  QTest::qWait(100);
  EXPECT_EQ(ended.size(), 1) << "the ignored double click started no second copy";
}

TEST_F(VideoWindowTest, TitlesFromTheNetworkStayInsideTheVideoFolder) {
  struct Case {
    Text title;
  } cases[] = {{"..\\..\\escaped"},
               {"..\\escaped"},
               {"a\\..\\..\\..\\escaped"},
               {"/tmp/escaped"},
               {"sub\\dir"}};  // the last: a subfolder that does not exist
  for (const Case& c : cases) {
    desktop_.messages.clear();
    video_.title = c.title;
    Open();
    PutCached("clip[1].flv");
    window_->RescanCache();
    DoubleClick(0);
    EXPECT_EQ(desktop_.messages, QStringList{kFailed}) << c.title;
  }
  for (const fs::path& p :
       {root_ / "escaped.flv", root_ / "dl20001" / "escaped.flv", fs::path("/tmp/escaped.flv")})
    EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_EQ(std::distance(fs::directory_iterator(VideoFolder()), {}), 0);
}

TEST(CacheFileNameTest, NamedAsABrowserCacheNamesIt) {
  using namespace std::string_literals;
  // A box size, then "ftyp" and the brand.
  const std::string mp4 =
                        "\0\0\0\x18"
                        "ftypisom"s,
                    threeGp =
                        "\0\0\0\x18"
                        "ftyp3gp4"s,
                    f4v =
                        "\0\0\0\x18"
                        "ftypf4v "s;
  struct Case {
    const char* address;
    std::string head;
    int n;
    const char* name;
  } cases[] = {
      {"http://h/v/clip.flv", "", 1, "clip[1].flv"},
      {"http://h/v/clip.flv?x=1.mp4#f", "", 2, "clip[2].flv"},  // query and fragment dropped
      {"http://h/play?vid=1", "FLV\x01", 1, "play[1].flv"},     // the body tells the kind
      {"http://h/v/a.flv", mp4, 1, "a[1].mp4"},
      {"http://h/v/a", threeGp, 1, "a[1].3gp"},
      {"http://h/v/a.bin", f4v, 3, "a[3].f4v"},
      {"http://h/v/a.bin", "<html>", 1, "a[1].bin"},
      {"http://h/", "", 1, "video[1]"},
      {"http://h", "", 1, "video[1]"},
      {"http://h/a:b*c<d>.flv", "", 1, "a_b_c_d_[1].flv"},
      {"http://h/x/..", "", 1, ".[1]."},
  };
  for (const Case& c : cases) EXPECT_EQ(CacheFileName(c.address, c.head, c.n), c.name) << c.address;
}

// ---- opening from the main window's video list ----------------------------------------------

class OpenVideoWindowTest : public VideoWindowTest {
 protected:
  void SetUp() override {
    VideoWindowTest::SetUp();
    // The address below answers nothing; its stream is to end at once, not after retries.
    Limits().networkRetries = 0;
    main_.saveRootBox->setText(QString::fromStdString((root_ / "dl").string()));
    main_.qqBox->setText(QStringLiteral("20001"));
    main_.videos->SetRows({
        {"1", G("山里的夏天"), ""},  // no address: the player stays idle
        {"2", G("无题"), "http://127.0.0.1:9/v/clip.flv"},
    });
  }

  // Runs the handler; the title shown by the window when one opened (it is closed at once), and
  // what the window was opened on.
  std::optional<QString> OpenFromRow(int row) {
    main_.videoList->SetCurrentRow(row);
    std::optional<QString> shown;
    WhenModalOpens closer([&](QWidget* modal) {
      shown = modal->findChild<QLabel*>(QStringLiteral("标签2"))->text();
      if (auto* w = qobject_cast<VideoWindow*>(modal)) {
        opened_ = w->Inputs();
        cache_ = *files::NativePath(w->CacheFolder());
      }
      modal->close();
    });
    OpenVideoWindow(main_.Videos());
    return shown;
  }

  TestOverride<NetLimits> limits_;  // the test's own limits
  TestMainWindow main_;
  std::optional<VideoWindowInputs> opened_;  // what the last window opened was handed
};

// A job of the window that runs until the test lets it end.
class HeldJob : public Job {
 public:
  HeldJob() : Job(QStringLiteral("日志")) {}
  void Release() { released_ = true; }

 protected:
  void Work() override {
    while (!released_ && !Stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  std::atomic<bool> released_{false};
};

TEST_F(OpenVideoWindowTest, OpensModallyWithTheRowsTextsAndMakesTheAccountFolder) {
  const Text address = "http://127.0.0.1:9/v/clip.flv";
  EXPECT_EQ(OpenFromRow(1), QStringLiteral("无题"));
  ASSERT_TRUE(opened_);
  EXPECT_EQ(opened_->address, address);
  EXPECT_EQ(opened_->title, G("无题"));
  EXPECT_EQ(opened_->accountFolder, ToGbk((root_ / "dl20001").string()));
  EXPECT_EQ(opened_->cacheFolder, ProgramVideoCacheFolder().value_or(Text()));
  EXPECT_TRUE(fs::is_directory(root_ / "dl20001"));
  EXPECT_TRUE(desktop_.messages.isEmpty());
}

TEST_F(OpenVideoWindowTest, EmptySaveLocationOrAddressOpensNothing) {
  main_.saveRootBox->clear();
  EXPECT_EQ(OpenFromRow(1), std::nullopt);
  EXPECT_EQ(desktop_.messages, QStringList{QStringLiteral("请先选择保存位置")});

  desktop_.messages.clear();
  main_.saveRootBox->setText(QString::fromStdString((root_ / "dl").string()));
  EXPECT_EQ(OpenFromRow(0), std::nullopt);   // empty address
  EXPECT_EQ(OpenFromRow(-1), std::nullopt);  // no current row
  EXPECT_TRUE(desktop_.messages.isEmpty());
  EXPECT_FALSE(opened_);
}

// While a job of the main window runs, the double click opens nothing: the window's saves would
// meet the job in the account folder's catalogue.
TEST_F(OpenVideoWindowTest, NothingOpensWhileAJobRuns) {
  main_.Runner().SetRunsToEnd(false);
  auto job = std::make_unique<HeldJob>();
  HeldJob* held = job.get();
  QSignalSpy idle(&main_.Runner(), &JobRunner::Idle);
  ASSERT_TRUE(main_.Runner().Run(std::move(job), nullptr));
  EXPECT_EQ(OpenFromRow(1), std::nullopt);
  EXPECT_FALSE(opened_);
  held->Release();
  ASSERT_TRUE(idle.wait(10000));
  EXPECT_EQ(OpenFromRow(1), QStringLiteral("无题"));
  main_.Runner().SetRunsToEnd(true);
}

TEST_F(OpenVideoWindowTest, AnAccountFolderThatCannotBeMadeIsSaidBeforeTheWindowOpens) {
  main_.saveRootBox->setText(QString::fromStdString((root_ / "missing" / "dl").string()));
  EXPECT_EQ(OpenFromRow(1), std::nullopt);
  ASSERT_EQ(desktop_.messages.size(), 1);
  EXPECT_TRUE(desktop_.messages[0].startsWith(QStringLiteral("无法创建保存目录")));
}

// What the player box says before the media framework's own words: no Latin letter (the
// framework speaks English).
QString BeforeDetail(const QString& note) {
  return note.left(note.indexOf(QStringLiteral("（详细信息：")));
}
bool HasLatinLetter(const QString& s) {
  return std::any_of(s.begin(), s.end(),
                     [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
}

TEST(VideoPlayerBoxTest, PlayerErrorsAreSaidInChineseWithTheFrameworksWordsOnlyAfter) {
  VideoPlayerBox box;
  const QMediaPlayer::Error errors[] = {QMediaPlayer::ResourceError, QMediaPlayer::FormatError,
                                        QMediaPlayer::NetworkError,
                                        QMediaPlayer::AccessDeniedError};
  QStringList notes;
  for (QMediaPlayer::Error error : errors) {
    SCOPED_TRACE(error);
    emit box.Player()->errorOccurred(error, QStringLiteral("Internal data stream error."));
    const QString note = box.Note();
    notes << BeforeDetail(note);
    EXPECT_TRUE(note.startsWith(QStringLiteral("本机无法播放这段视频："))) << note.toStdString();
    EXPECT_TRUE(note.endsWith(QStringLiteral("（详细信息：Internal data stream error.）")))
        << note.toStdString();
    EXPECT_FALSE(HasLatinLetter(BeforeDetail(note))) << note.toStdString();
  }
  notes.removeDuplicates();
  EXPECT_EQ(notes.size(), 4) << "each kind of failure says its own reason";

  emit box.Player()->errorOccurred(QMediaPlayer::FormatError, QString());
  EXPECT_FALSE(box.Note().contains(QStringLiteral("详细信息"))) << "no empty detail";
}

// ---- with the sample space ------------------------------------------------------------------

class VideoStreamTest : public VideoWindowTest {
 protected:
  void SetUp() override {
    VideoWindowTest::SetUp();
    ASSERT_GT(space_.Start(), 0);
    hosts_.value = LocalServiceHosts(space_.BaseUrl());
  }
  void TearDown() override {
    VideoWindowTest::TearDown();
    space_.Stop();
  }

  // Waits for the player's stream to end; its outcome.
  bool WaitCached() {
    VideoPlayerBox* box = window_->PlayerBox();
    QSignalSpy spy(box, &VideoPlayerBox::Cached);
    if (!box->StreamEnded() && !spy.wait(60000)) return false;
    return box->LastOutcome().Ok();
  }

  sample::SampleSpace space_;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
};

// Both kinds the sample space serves: the body's first bytes name the cached file, whatever the
// address says, and the copy is the served file byte for byte.
TEST_F(VideoStreamTest, VideoIsStreamedListedAndSavedByteForByte) {
  struct Case {
    const char* path;
    const char* listed;
    const char* cached;
    const char* copy;
  } cases[] = {
      {"/video/20001/20001003_0.flv", "20001003_0.mp4", "20001003_0[1].mp4", "海边的一天.mp4"},
      {"/video/20001/20001006_1.flv", "20001006_1.flv", "20001006_1[1].flv", "海边的一天.flv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    desktop_.messages.clear();
    video_.address = space_.Url(c.path);
    Open();
    VideoPlayerBox* box = window_->PlayerBox();
    EXPECT_EQ(box->Address(), video_.address);
    ASSERT_TRUE(WaitCached()) << box->LastOutcome().reason;
    EXPECT_TRUE(box->FilesBeingWritten().empty());
    EXPECT_EQ(space_.CountRequests(c.path), 1u);

    window_->RescanCache();
    ASSERT_EQ(Names(), QStringList{QString::fromUtf8(c.listed)});
    EXPECT_EQ(Paths(), QStringList{CachePath(c.cached)});
    DoubleClick(0);
    EXPECT_EQ(desktop_.messages, QStringList{kSaved});
    EXPECT_EQ(Slurp(Copy(c.copy)), *sample::FileBytes(c.path));
  }
}

// The sample video plays: the player reaches the playing state and the box shows a frame that is
// not black.
TEST_F(VideoStreamTest, TheSampleVideoPlaysAndShowsItsPicture) {
  for (const char* path : {"/video/20001/20001003_0.flv", "/video/20001/20001006_1.flv"}) {
    SCOPED_TRACE(path);
    video_.address = space_.Url(path);
    Open();
    VideoPlayerBox* box = window_->PlayerBox();
    ASSERT_TRUE(WaitCached()) << box->LastOutcome().reason;
    for (int i = 0; i < 100 && (box->Player()->playbackState() != QMediaPlayer::PlayingState ||
                                box->Screen()->Frame().isNull());
         ++i) {
      QSignalSpy spy(box->Player(), &QMediaPlayer::positionChanged);
      spy.wait(100);
    }
    EXPECT_EQ(box->Player()->playbackState(), QMediaPlayer::PlayingState)
        << box->Note().toStdString();
    const QImage shown = box->Screen()->grab().toImage();
    int lit = 0;
    for (int y = 0; y < shown.height(); y += 4)
      for (int x = 0; x < shown.width(); x += 4)
        if (qGray(shown.pixel(x, y)) > 40) ++lit;
    EXPECT_GT(lit, (shown.width() / 4) * (shown.height() / 4) / 4)
        << "most of the picture is black";
  }
}

// Both kinds the sample space serves (the FLV with a second script-data tag) play to their end on
// a machine without a sound device, on the backend the program chooses; the box says there is no
// sound and never blames the file.
TEST_F(VideoStreamTest, BothKindsPlayToTheirEndWithoutASoundDevice) {
  ASSERT_TRUE(kNoSoundServer);
  ASSERT_TRUE(QMediaDevices::audioOutputs().isEmpty()) << "a sound device is reachable here";
  for (const char* path : {"/video/20001/20001003_0.flv", "/video/20001/20001006_1.flv"}) {
    SCOPED_TRACE(path);  // the first is an MP4, the second an FLV
    video_.address = space_.Url(path);
    Open();
    VideoPlayerBox* box = window_->PlayerBox();
    int frames = 0;
    QObject::connect(box->Screen()->Sink(), &QVideoSink::videoFrameChanged,
                     [&frames] { ++frames; });
    QStringList notes;
    ASSERT_TRUE(WaitCached()) << box->LastOutcome().reason;
    notes << box->Note();
    QMediaPlayer* player = box->Player();
    for (int i = 0; i < 300 && player->mediaStatus() != QMediaPlayer::EndOfMedia &&
                    player->error() == QMediaPlayer::NoError;
         ++i) {
      QSignalSpy spy(player, &QMediaPlayer::mediaStatusChanged);
      spy.wait(100);
      if (notes.last() != box->Note()) notes << box->Note();
    }
    EXPECT_EQ(player->mediaStatus(), QMediaPlayer::EndOfMedia) << notes.join('|').toStdString();
    EXPECT_EQ(player->error(), QMediaPlayer::NoError) << player->errorString().toStdString();
    // Three seconds at 25 frames a second.
    EXPECT_GE(frames, 70);
    EXPECT_TRUE(notes.first().contains(QStringLiteral("本机没有声音输出设备")))
        << notes.first().toStdString();
    EXPECT_EQ(box->Note(), QStringLiteral("播放完毕。"));
    for (const QString& note : notes)
      EXPECT_FALSE(note.contains(QStringLiteral("无法播放"))) << note.toStdString();
  }
  // The player ran on the backend the program chose (QtTestMain chose it, as start-up does).
  const QByteArray chosen = qgetenv("QT_MEDIA_BACKEND");
  if (chosen.isEmpty()) return;  // Qt's own default
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray loaded = maps.readAll();
  EXPECT_TRUE(loaded.contains("lib" + chosen + "mediaplugin.so")) << chosen.toStdString();
  for (const QByteArray other : {QByteArray("ffmpeg"), QByteArray("gstreamer")})
    if (other != chosen) EXPECT_FALSE(loaded.contains("lib" + other + "mediaplugin.so"));
}

// A sound device that is listed but fails stops the playback with an error that speaks of the
// data stream; the box plays the video again without sound and says so, not that the file is bad.
TEST_F(VideoStreamTest, ASoundDeviceThatFailsIsSaidAndThePictureStillPlays) {
  video_.address = space_.Url("/video/20001/20001006_1.flv");
  Open();
  VideoPlayerBox* box = window_->PlayerBox();
  ASSERT_TRUE(WaitCached()) << box->LastOutcome().reason;
  QMediaPlayer* player = box->Player();
  player->setAudioOutput(new QAudioOutput(box));  // a device the system lists
  emit player->errorOccurred(QMediaPlayer::ResourceError,
                             QStringLiteral("Internal data stream error."));
  EXPECT_EQ(player->audioOutput(), nullptr);
  QStringList notes{box->Note()};
  for (int i = 0; i < 300 && player->mediaStatus() != QMediaPlayer::EndOfMedia; ++i) {
    QSignalSpy spy(player, &QMediaPlayer::mediaStatusChanged);
    spy.wait(100);
    if (notes.last() != box->Note()) notes << box->Note();
  }
  EXPECT_EQ(player->mediaStatus(), QMediaPlayer::EndOfMedia) << notes.join('|').toStdString();
  EXPECT_TRUE(notes.join('|').contains(QStringLiteral("本机的声音输出设备无法使用")))
      << notes.join('|').toStdString();
  for (const QString& note : notes)
    EXPECT_FALSE(note.contains(QStringLiteral("无法播放"))) << note.toStdString();

  // Without sound, an error is the file's or the player's, and is said as such.
  emit player->errorOccurred(QMediaPlayer::FormatError, QString());
  EXPECT_TRUE(box->Note().startsWith(QStringLiteral("本机无法播放这段视频")));
}

TEST_F(VideoStreamTest, AFileStillBeingWrittenIsNotSaved) {
  const std::string path = "/video/20001/20001006_1.flv";
  space_.SetBytesPerSecond(100000);  // a little over a second for the whole file
  video_.address = space_.Url(path);
  Open();
  VideoPlayerBox* box = window_->PlayerBox();
  ASSERT_TRUE(box->Streaming());
  const std::vector<Text> writing = box->FilesBeingWritten();
  ASSERT_EQ(writing.size(), 1u);
  EXPECT_EQ(writing[0], window_->CacheFolder() + "20001006_1[1].flv");
  EXPECT_TRUE(CacheFileBeingWritten(writing[0]));

  // Whatever lies at that name now is not the whole video yet.
  PutCached("20001006_1[1].flv", "partial");
  window_->RescanCache();
  ASSERT_EQ(Names(), QStringList{"20001006_1.flv"});
  DoubleClick(0);
  EXPECT_EQ(desktop_.messages, QStringList{kFailed});
  EXPECT_FALSE(fs::exists(Copy("海边的一天.flv")));

  ASSERT_TRUE(WaitCached()) << box->LastOutcome().reason;
  EXPECT_FALSE(CacheFileBeingWritten(writing[0]));
  window_->RescanCache();
  DoubleClick(0);
  EXPECT_EQ(desktop_.messages, (QStringList{kFailed, kSaved}));
  EXPECT_EQ(Slurp(Copy("海边的一天.flv")), *sample::FileBytes(path));
}

TEST_F(VideoStreamTest, AFailedStreamIsSaidInTheBox) {
  video_.address = space_.Url("/video/none/missing.flv");
  Open();
  EXPECT_FALSE(WaitCached());
  EXPECT_TRUE(window_->PlayerBox()->Note().contains(QStringLiteral("视频加载失败")));
  window_->RescanCache();
  EXPECT_EQ(window_->NameList()->count(), 0);
}

}  // namespace

namespace {

// Closing the window ends its stream at once: nothing of the video is left in the cache, and
// nothing is still being written.
TEST_F(VideoStreamTest, ClosingTheWindowEndsItsStreamAndLeavesNoPartialFile) {
  const std::string path = "/video/20001/20001006_1.flv";
  space_.SetBytesPerSecond(4000);  // half a minute for the whole file
  video_.address = space_.Url(path);
  Open();
  VideoPlayerBox* box = window_->PlayerBox();
  ASSERT_TRUE(box->Streaming());
  for (int i = 0; i < 2000 && space_.CountRequests(path) == 0; ++i)
    QCoreApplication::processEvents();
  QThread::msleep(300);  // some of the body is in the temporary file now
  const auto closed = std::chrono::steady_clock::now();
  window_.reset();
  while (!CacheFilesBeingWritten().empty() &&
         std::chrono::steady_clock::now() - closed < std::chrono::seconds(5))
    QThread::msleep(10);
  EXPECT_TRUE(CacheFilesBeingWritten().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(2));
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(cache_)) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// A window that opens empties the cache of its video files, but never a file another window's
// stream is still writing (whatever lies at its name now would be replaced by the whole video).
TEST_F(VideoStreamTest, OpeningAWindowSparesTheFileAnotherStreamIsWriting) {
  const std::string slow = "/video/20001/20001006_1.flv";
  space_.SetBytesPerSecond(30000);  // a few seconds for the whole file
  video_.address = space_.Url(slow);
  Open();
  auto first = std::move(window_);
  ASSERT_TRUE(first->PlayerBox()->Streaming());
  PutCached("20001006_1[1].flv", "what lies at the name for now");
  PutCached("old[1].flv");

  video_.address = space_.Url("/video/20001/20001003_0.flv");
  Open();
  EXPECT_TRUE(fs::exists(cache_ / "20001006_1[1].flv")) << "deleted under the other stream";
  EXPECT_FALSE(fs::exists(cache_ / "old[1].flv"));

  // Once the first stream ends, its file is the whole video.
  window_.swap(first);
  ASSERT_TRUE(WaitCached()) << window_->PlayerBox()->LastOutcome().reason;
  EXPECT_EQ(Slurp(cache_ / "20001006_1[1].flv"), *sample::FileBytes(slow));
  first.reset();
}

}  // namespace
