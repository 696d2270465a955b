// The window and a scheduled qzone-backup never write one account folder at once: a job of the
// window that writes the folder takes its lock first, and while another process holds it the job
// does not start and the user is told which process holds it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "album/AlbumHandlers.h"
#include "blog/BlogHandlers.h"
#include "jobs/AccountLock.h"
#include "net/ServiceHosts.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/JobRunner.h"
#include "widgets/MainWindowInputs.h"

namespace {

TEST(AccountLock, AJobThatWritesIsRefusedWhileAnotherProcessHoldsTheFolder) {
  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
  TestDesktop desktop;
  QTemporaryDir tmp;
  TestMainWindow window;
  window.SetQq(QStringLiteral("20057"));
  window.SetSaveRoot(tmp.path() + "/dl");
  ListAlbums(window.Albums());
  const Text folder = AccountFolderOf(window.Controls());
  ASSERT_TRUE(files::MakeWritableFolder(folder));

  {
    // Another holder: a lock of its own on the same file is refused as another process's is.
    const std::unique_ptr<FileLock> other = LockAccountFolder(folder);
    ASSERT_TRUE(other->Held());
    struct Press {
      const char* what;
      std::function<void()> press;
    };
    const Press presses[] = {
        {"下载相册", [&] { DownloadPhotos(window.Albums()); }},
        {"保存为文本", [&] { ExportPlainText(window.Blog()); }},
    };
    for (const Press& p : presses) {
      SCOPED_TRACE(p.what);
      desktop.messages.clear();
      space.ClearLog();
      p.press();
      ASSERT_FALSE(desktop.messages.isEmpty());
      EXPECT_TRUE(desktop.messages.back().contains(QStringLiteral("正由另一个进程（进程号 ")))
          << desktop.messages.back().toStdString();
      EXPECT_TRUE(space.RequestLog().empty());
      EXPECT_FALSE(window.Runner().Busy());
    }
  }

  // Once it is let go, the download runs, holding the lock until its end.
  desktop.messages.clear();
  window.Runner().SetRunsToEnd(false);
  QSignalSpy idle(&window.Runner(), &JobRunner::Idle);
  DownloadPhotos(window.Albums());
  ASSERT_TRUE(window.Runner().Busy());
  EXPECT_FALSE(LockAccountFolder(folder)->Held()) << "the running download holds the lock";
  ASSERT_TRUE(idle.wait(30000));
  ASSERT_FALSE(desktop.messages.isEmpty());
  EXPECT_TRUE(desktop.messages.back().startsWith(QStringLiteral("下载完成")))
      << desktop.messages.back().toStdString();
  EXPECT_TRUE(LockAccountFolder(folder)->Held()) << "the job's end let the lock go";
  window.Runner().SetRunsToEnd(true);
}

}  // namespace
