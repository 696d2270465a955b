// The whole blog download of a large sample account against the sample space, every answer
// delayed by a fixed latency and every new connection by what its handshake would cost. Prints
// the wall time, the requests, the connections opened, and the ratio to the bound that the
// parallel requests allow with connections opened once (requests x latency / parallel requests
// + one connection's cost).
//
//   blog_download_bench [latency ms = 20] [QQ number = 20300] [connection ms = 20]
//
// Fails (exit 1) when a page or picture is requested other than exactly once, or the download
// does not report completion. Meant for accounts whose pictures all differ, such as 20300: a
// picture shown twice is fetched once per row.
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/BenchSetup.h"
#include "blog/BlogDownload.h"
#include "blog/BlogHandlers.h"
#include "net/ServiceHosts.h"
#include "tests/support/SampleRows.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

int main(int argc, char** argv) {
  const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string qq = argc > 2 ? argv[2] : "20300";
  const int connectionMs = argc > 3 ? std::atoi(argv[3]) : 20;
  BenchSetup setup(argc, argv, qq, latencyMs, QString(), connectionMs);
  if (!setup.Ready()) return 2;
  const sample::Account* account = &setup.Account();
  sample::SampleSpace& space = setup.Space();
  TestDesktop& desktop = setup.Desktop();
  TestMainWindow& w = setup.Window();
  FillBlogRows(w.blogs, *account);
  std::size_t pictures = 0;
  for (const sample::Article& a : account->articles) pictures += a.pictures.size();

  space.ClearLog();
  const auto start = std::chrono::steady_clock::now();
  DownloadBlogs(w.Blog());
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const std::vector<std::string> log = space.RequestLog();
  std::map<std::string, int> times;
  for (const std::string& r : log) ++times[r];
  int repeated = 0;
  for (const auto& [request, n] : times)
    if (n != 1) ++repeated;
  const std::size_t pageRequests = space.CountRequests("/cgi-bin/blognew/blog_output_data");
  const std::size_t pictureRequests = space.CountRequests("/pic/");
  const double boundMs =
      static_cast<double>(log.size()) * latencyMs / Limits().parallelRequests + connectionMs;

  std::printf("account %s: %zu articles, %zu pictures\n", qq.c_str(), account->articles.size(),
              pictures);
  std::printf("latency %d ms, %d ms per new connection, parallel requests %d\n", latencyMs,
              connectionMs, Limits().parallelRequests);
  std::printf("requests %zu (pages %zu, pictures %zu), repeated %d, new connections %zu\n",
              log.size(), pageRequests, pictureRequests, repeated, space.Connections());
  std::printf("wall %.0f ms, bound %.0f ms, ratio %.2f\n", wallMs, boundMs,
              boundMs > 0 ? wallMs / boundMs : 0.0);

  bool ok = repeated == 0 && pageRequests == account->articles.size() &&
            pictureRequests == pictures && log.size() == pageRequests + pictureRequests &&
            desktop.messages.size() == 2 &&
            desktop.messages.back() == QStringLiteral("日志下载完成！");
  if (!ok) {
    std::fprintf(stderr,
                 "FAILED: not exactly one request per page and picture, or no completion\n");
    for (const QString& m : desktop.messages)
      std::fprintf(stderr, "  message: %s\n", m.toUtf8().constData());
  }
  return ok ? 0 : 1;
}
