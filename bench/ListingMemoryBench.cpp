// The album listing of a hundred thousand photos (sample account 20600: a hundred albums of a
// thousand) by the window's handler, with the sample space in a process of its own so that what is
// measured is the window's process alone. Prints the rows listed, the wall time and the process's
// peak resident memory before and after the listing.
//
//   listing_memory_bench [bound MiB = 150]
//
// Fails (exit 1) when a photo is missing or the peak passes the bound.
#include <sys/resource.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "album/AlbumHandlers.h"
#include "app/ProgramState.h"
#include "bench/BenchSetup.h"
#include "net/ServiceHosts.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "tests/support/TestOverride.h"

namespace {

constexpr long long kPhotos = 100000;

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives KiB
}

}  // namespace

int main(int argc, char** argv) {
  const double boundMiB = argc > 1 ? std::atof(argv[1]) : 150.0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  // The space in a process of its own, beside this program.
  QProcess space;
  space.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  space.start(QCoreApplication::applicationDirPath() + "/../qzone-sample-space",
              {"--port", "0"});
  if (!space.waitForStarted() || !space.waitForReadyRead(30000)) {
    std::fprintf(stderr, "the sample space did not start\n");
    return 2;
  }
  const QByteArray port = space.readLine().trimmed();

  int status = 2;
  {
    TestOverride<ServiceHosts> hosts(LocalServiceHosts("http://127.0.0.1:" + port.toStdString()));
    TestDesktop desktop;
    QTemporaryDir tmp;
    CreateProgramState();
    {
      TestMainWindow window;
      window.SetQq(QStringLiteral("20600"));
      window.SetSaveRoot(tmp.path() + "/dl");
      const double before = PeakMiB();
      const double ms = TimeMs([&] { ListAlbums(window.Albums()); });
      const double peak = PeakMiB();
      const long long photos = window.photos->Count();
      std::printf("albums %d, photos %lld of %lld: %.0f ms\n", window.albums->Count(), photos,
                  kPhotos, ms);
      std::printf("peak resident memory: %.1f MiB before the listing, %.1f MiB after (bound %.0f)\n",
                  before, peak, boundMiB);
      status = photos == kPhotos && peak < boundMiB ? 0 : 1;
    }
    FreeProgramState();
  }
  space.terminate();
  space.waitForFinished();
  return status;
}
