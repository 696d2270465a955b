// The photo download of a large sample account by the window's handlers and by qzone-backup, in
// turns against one sample space with a fixed latency per answer and a cost per new connection:
// the album listing and the download of every photo each, into a new folder each time. The
// command line runs as a process of its own, as a timer runs it, reaching the sample space as its
// proxy; its time includes the process's start and end. Prints each time, the best of each and
// their ratio (command line / window; goal: within 5%).
//
//   cli_photo_bench [latency ms = 20] [QQ number = 20400] [connection ms = 20] [rounds = 2]
//
// Fails (exit 1) when a run does not end with every photo saved.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "album/AlbumHandlers.h"
#include "bench/BenchSetup.h"
#include "net/ServiceHosts.h"

namespace {

int PhotoFiles(const QString& folder) {
  int n = 0;
  QDirIterator it(folder, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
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
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 2;
  BenchSetup setup(argc, argv, qq, latencyMs, QString(), connectionMs);
  if (!setup.Ready()) return 2;
  int photos = 0;
  for (const sample::Album& album : setup.Account().albums)
    photos += static_cast<int>(album.photos.size());
  const QString cli = QStringLiteral(QZ_BACKUP);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy",
                           "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    env.remove(name);
  env.insert("http_proxy", QString::fromStdString(setup.Space().BaseUrl()));

  std::vector<double> windowMs, cliMs;
  bool ok = true;
  for (int round = 0; round < rounds; ++round) {
    const QString windowRoot = setup.TemporaryFolder() + QStringLiteral("/w%1/").arg(round);
    QDir().mkpath(windowRoot);
    TestMainWindow& w = setup.Window();
    w.SetSaveRoot(windowRoot);
    windowMs.push_back(TimeMs([&] {
      ListAlbums(w.Albums());
      DownloadPhotos(w.Albums());
    }));
    ok = ok && PhotoFiles(windowRoot + QString::fromStdString(qq)) == photos;
    QDir(windowRoot).removeRecursively();

    const QString cliRoot = setup.TemporaryFolder() + QStringLiteral("/c%1").arg(round);
    QDir().mkpath(cliRoot);
    int exitCode = -1;
    cliMs.push_back(TimeMs([&] {
      QProcess child;
      child.setProcessEnvironment(env);
      child.setStandardOutputFile(QProcess::nullDevice());
      child.setStandardErrorFile(QProcess::nullDevice());
      child.start(cli, {"--photos", QString::fromStdString(qq), cliRoot});
      child.waitForFinished(-1);
      exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }));
    ok = ok && exitCode == 0 && PhotoFiles(cliRoot + "/" + QString::fromStdString(qq)) == photos;
    QDir(cliRoot).removeRecursively();
    std::printf("round %d: window %.0f ms, qzone-backup %.0f ms\n", round + 1, windowMs.back(),
                cliMs.back());
  }
  const double bestWindow = *std::min_element(windowMs.begin(), windowMs.end());
  const double bestCli = *std::min_element(cliMs.begin(), cliMs.end());
  std::printf("account %s: %d photos, latency %d ms, %d ms per new connection\n", qq.c_str(),
              photos, latencyMs, connectionMs);
  std::printf("best: window %.0f ms, qzone-backup %.0f ms, ratio (qzone-backup / window) %.3f\n",
              bestWindow, bestCli, bestCli / bestWindow);
  if (!ok) std::fprintf(stderr, "FAILED: a run did not save every photo\n");
  return ok ? 0 : 1;
}
