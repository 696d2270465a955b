// The photo download of a large sample account by the window's handlers and by qzone-backup, in
// turns against one sample space with a fixed latency per answer and a cost per new connection:
// the album listing and the download of every photo each, into a new folder each time. The
// command line runs as a process of its own, as a timer runs it, reaching the sample space as its
// proxy; its time includes the process's start and end. The two take turns at going first, each
// after the disk's cache is flushed. Prints each time, the best and the median of each and their
// ratios (command line / window; goal: within 5%).
//
//   cli_photo_bench [latency ms = 20] [QQ number = 20400] [connection ms = 20] [rounds = 4]
//
// Fails (exit 1) when a run does not end with every photo saved.
#include <unistd.h>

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
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 4;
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
  const auto runWindow = [&](int round) {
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
  };
  const auto runCli = [&](int round) {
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
  };
  for (int round = 0; round < rounds; ++round) {
    // Each starts with the disk's cache flushed of the run before it, and they take turns at
    // going first.
    ::sync();
    if (round % 2 == 0) {
      runWindow(round);
      ::sync();
      runCli(round);
    } else {
      runCli(round);
      ::sync();
      runWindow(round);
    }
    std::printf("round %d: window %.0f ms, qzone-backup %.0f ms\n", round + 1, windowMs.back(),
                cliMs.back());
  }
  const double bestWindow = *std::min_element(windowMs.begin(), windowMs.end());
  const double bestCli = *std::min_element(cliMs.begin(), cliMs.end());
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  std::printf("account %s: %d photos, latency %d ms, %d ms per new connection\n", qq.c_str(),
              photos, latencyMs, connectionMs);
  std::printf("best: window %.0f ms, qzone-backup %.0f ms, ratio (qzone-backup / window) %.3f\n",
              bestWindow, bestCli, bestCli / bestWindow);
  std::printf("median: window %.0f ms, qzone-backup %.0f ms, ratio %.3f\n", median(windowMs),
              median(cliMs), median(cliMs) / median(windowMs));
  if (!ok) std::fprintf(stderr, "FAILED: a run did not save every photo\n");
  return ok ? 0 : 1;
}
