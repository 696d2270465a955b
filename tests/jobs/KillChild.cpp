// A download in a process of its own, for the tests that kill it: the photo download or the blog
// download of one sample account through the real handlers, against a sample space that the
// calling test runs. It can kill itself with SIGKILL the n-th time the catalogue reaches a step of
// placing a file, as a power cut or a logout would end it there.
//
//   qz_kill_child photos|blog QQ BASE_URL SAVE_ROOT [placing|renamed|whole N]
//
// Exit 0 when the download ended; 2 for bad arguments.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

#include "album/AlbumHandlers.h"
#include "app/ProgramState.h"
#include "blog/BlogHandlers.h"
#include "jobs/Catalogue.h"
#include "net/ServiceHosts.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

namespace {

Catalogue::Step killStep = Catalogue::Step::AfterRename;
std::atomic<int> killCountdown{0};  // 0: never; placed from several workers at once

void MaybeKill(Catalogue::Step step) {
  if (step != killStep || killCountdown <= 0) return;
  if (--killCountdown == 0) std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    std::fprintf(stderr, "usage: qz_kill_child photos|blog QQ BASE_URL SAVE_ROOT [STEP N]\n");
    return 2;
  }
  const std::string job = argv[1];
  const std::string qq = argv[2];
  if (argc == 7) {
    const std::string step = argv[5];
    killStep = step == "placing"   ? Catalogue::Step::BeforePlacingCommit
               : step == "renamed" ? Catalogue::Step::AfterRename
                                   : Catalogue::Step::BeforeWholeCommit;
    killCountdown = std::atoi(argv[6]);
    Catalogue::SetStepHook(&MaybeKill);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const sample::Account* account = sample::FindAccount(qq);
  if (!account || (job != "photos" && job != "blog")) return 2;
  CreateProgramState();
  {
    TestOverride<ServiceHosts> hosts(LocalServiceHosts(argv[3]));
    TestDesktop desktop;
    TestMainWindow window;
    window.SetQq(QString::fromStdString(qq));
    window.SetSaveRoot(QString::fromLocal8Bit(argv[4]));
    if (job == "photos") {
      ListAlbums(window.Albums());
      DownloadPhotos(window.Albums());
    } else {
      FillBlogRows(window.blogs, *account);
      DownloadBlogs(window.Blog());
    }
    for (const QString& message : desktop.messages)
      std::printf("%s\n", message.toUtf8().constData());
  }
  FreeProgramState();
  return 0;
}
