// The photo download of a large sample account against the sample space, every answer delayed by
// a fixed latency and every new connection by what its handshake would cost, and in the same run
// aria2c fetching the same addresses with the same number of parallel connections. Prints both
// times, their ratio (ours / aria2c), our ratio to the bound with connections opened once
// (photos x latency / parallel requests + one connection's cost), and our peak memory. Then the
// same download pressed again over what it saved (every photo on disk: no photo is requested),
// and one into a new folder stopped after a few hundred photos, with how long the stop took to
// end the job.
//
//   photo_download_bench [latency ms = 20] [QQ number = 20400] [connection ms = 20]
//
// With account 20500 (20 000 small photos) it shows the memory of a download at scale:
//   photo_download_bench 0 20500 0
//
// Fails (exit 1) when a photo is requested other than exactly once, a file is missing or differs
// from what the server sends, the download does not report completion, aria2c fails, the second
// press requests any photo or takes 2 s or more, or the stop takes a second or more.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "album/AlbumHandlers.h"
#include "bench/BenchSetup.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "tools/SampleSpace.h"
#include "widgets/JobRunner.h"
#include "widgets/QtText.h"

namespace {

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // KiB on Linux
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int FileCount(const QString& root) {
  int n = 0;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string qq = argc > 2 ? argv[2] : "20400";
  const int connectionMs = argc > 3 ? std::atoi(argv[3]) : 20;
  BenchSetup setup(argc, argv, qq, latencyMs, QString(), connectionMs);
  if (!setup.Ready()) return 2;
  const sample::Account* account = &setup.Account();
  sample::SampleSpace& space = setup.Space();
  TestDesktop& desktop = setup.Desktop();
  TestMainWindow& w = setup.Window();
  ListAlbums(w.Albums());
  const int photos = w.photos->Count();

  // aria2c gets the rows' addresses, each with its own output file, and the same parallelism.
  const QString ariaDir = setup.TemporaryFolder() + "/aria2";
  const std::string listFile = (setup.TemporaryFolder() + "/urls.txt").toStdString();
  {
    std::ofstream list(listFile);
    for (int row = 0; row < photos; ++row)
      list << w.photos->At(row).address << "\n  out=" << row << ".jpg\n";
  }
  const double memoryBefore = PeakMiB();

  space.ClearLog();
  desktop.messages.clear();
  const auto ourStart = std::chrono::steady_clock::now();
  DownloadPhotos(w.Albums());
  const double ourMs = MsSince(ourStart);
  const double memoryAfter = PeakMiB();

  const bool firstDone = desktop.messages.size() == 2 &&
                         desktop.messages.back() == QStringLiteral("下载完成");
  const std::vector<std::string> log = space.RequestLog();
  const std::size_t connections = space.Connections();
  std::map<std::string, int> times;
  for (const std::string& r : log) ++times[r];
  int repeated = 0;
  for (const auto& [request, n] : times)
    if (n != 1) ++repeated;
  int wrong = 0;
  const Text accountFolder = FromQString(setup.TemporaryFolder() + "/dl") + qq;
  for (std::size_t k = 0, row = 0; k < account->albums.size(); ++k) {
    const sample::Album& a = account->albums[k];
    for (std::size_t j = 0; j < a.photos.size(); ++j, ++row) {
      const Text file =
          accountFolder + "\\" + a.name + "\\" + a.photos[j].name + std::to_string(j + 1) + ".jpg";
      if (files::ReadFile(file) != sample::FileBytes(a.photos[j].path)) ++wrong;
    }
  }

  space.ClearLog();
  const QStringList ariaArgs = {
      "--input-file=" + QString::fromStdString(listFile),
      "--dir=" + ariaDir,
      QStringLiteral("--max-concurrent-downloads=%1").arg(Limits().parallelRequests),
      "--max-connection-per-server=1",
      "--split=1",
      "--file-allocation=none",
      "--allow-overwrite=true",
      "--auto-file-renaming=false",
      "--console-log-level=warn",
      "--summary-interval=0",
      "--download-result=hide",
      "--quiet=true"};
  const auto ariaStart = std::chrono::steady_clock::now();
  const int ariaExit = QProcess::execute(QStringLiteral("aria2c"), ariaArgs);
  const double ariaMs = MsSince(ariaStart);
  const std::size_t ariaRequests = space.RequestLog().size();
  const int ariaFiles = FileCount(ariaDir);

  // Pressed again: every photo lies whole on disk, so none is asked for.
  space.ClearLog();
  desktop.messages.clear();
  const auto againStart = std::chrono::steady_clock::now();
  DownloadPhotos(w.Albums());
  const double againMs = MsSince(againStart);
  const std::size_t againPhotoRequests = space.CountRequests("/photo/");
  const bool againDone = desktop.messages.size() == 2 && desktop.messages.back().startsWith(
                                                              QStringLiteral("下载完成"));

  // Into a new folder, stopped once a tenth of the photos were asked for: the job ends at once,
  // however many are still queued.
  w.SetSaveRoot(setup.TemporaryFolder() + "/stopped");
  space.ClearLog();
  desktop.messages.clear();
  std::chrono::steady_clock::time_point stoppedAt{};
  QTimer watch;
  watch.setInterval(2);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (stoppedAt != std::chrono::steady_clock::time_point{} || !w.Runner().Busy()) return;
    if (space.CountRequests("/photo/") < static_cast<std::size_t>(photos / 10)) return;
    stoppedAt = std::chrono::steady_clock::now();
    w.Runner().StopCurrent();
  });
  watch.start();
  DownloadPhotos(w.Albums());
  watch.stop();
  const double stopMs = stoppedAt == std::chrono::steady_clock::time_point{}
                            ? -1.0
                            : MsSince(stoppedAt);

  std::printf("account %s: %zu albums, %d photos\n", qq.c_str(), account->albums.size(), photos);
  std::printf("latency %d ms, %d ms per new connection, parallel requests %d\n", latencyMs,
              connectionMs, Limits().parallelRequests);
  std::printf(
      "ours:   %.0f ms, %zu requests, %zu new connections, repeated %d, files wrong or missing "
      "%d\n",
      ourMs, log.size(), connections, repeated, wrong);
  const double boundMs =
      static_cast<double>(photos) * latencyMs / Limits().parallelRequests + connectionMs;
  std::printf("bound %.0f ms, ratio %.2f\n", boundMs, boundMs > 0 ? ourMs / boundMs : 0.0);
  std::printf("aria2c: %.0f ms, %zu requests, %d files, exit %d\n", ariaMs, ariaRequests, ariaFiles,
              ariaExit);
  std::printf("ratio (ours / aria2c) %.2f\n", ariaMs > 0 ? ourMs / ariaMs : 0.0);
  std::printf(
      "peak memory %.1f MiB (%.1f MiB before the download; the sample space runs in this "
      "process)\n",
      memoryAfter, memoryBefore);

  std::printf("pressed again: %.0f ms, %zu photo requests\n", againMs, againPhotoRequests);
  std::printf("stopped after a tenth: the job ended %.0f ms after the stop\n", stopMs);

  const bool ok = repeated == 0 && static_cast<int>(log.size()) == photos && wrong == 0 &&
                  firstDone && ariaExit == 0 && ariaFiles == photos && againDone &&
                  againPhotoRequests == 0 && againMs < 2000 && stopMs >= 0 && stopMs < 1000;
  if (!ok) {
    std::fprintf(stderr,
                 "FAILED: not one request and one whole file per photo, no completion, a photo "
                 "fetched again, or a slow second press or stop\n");
    for (const QString& m : desktop.messages)
      std::fprintf(stderr, "  message: %s\n", m.toUtf8().constData());
  }
  return ok ? 0 : 1;
}
