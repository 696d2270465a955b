// The video listing of a large account and the album listing of one with many albums against the
// sample space, every answer delayed by a fixed latency. Prints the wall time of each and its
// ratio to the bound the parallel requests allow: what must come one after the other (the title
// pages, the album list) at the full latency, and the rest (the articles, the photo lists) in
// parallel.
//
//   listing_bench [latency ms = 50] [video account = 20300] [album account = 20500]
//
// Fails (exit 1) when a listing does not list every row or asks for anything twice.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "album/AlbumHandlers.h"
#include "bench/BenchSetup.h"
#include "net/ServiceHosts.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "tools/SampleSpace.h"
#include "video/VideoHandlers.h"

namespace {


bool EachOnce(const sample::SampleSpace& space) {
  std::map<std::string, int> times;
  for (const std::string& r : space.RequestLog())
    if (++times[r] > 1) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 50;
  const std::string videoQq = argc > 2 ? argv[2] : "20300";
  const std::string albumQq = argc > 3 ? argv[3] : "20500";
  BenchSetup setup(argc, argv, videoQq, latencyMs);
  if (!setup.Ready()) return 2;
  sample::SampleSpace& space = setup.Space();
  TestMainWindow& w = setup.Window();
  const int parallel = Limits().parallelRequests;
  bool ok = true;

  // Videos: the title pages one after the other (one more page than the full ones), then every
  // article, several at a time.
  const sample::Account& videos = setup.Account();
  const std::size_t articles = videos.articles.size();
  const std::size_t titlePages = articles / sample::kTitlesPerPage + 1;
  space.ClearLog();
  const double videoMs = TimeMs([&] { ListVideos(w.Videos()); });
  const double videoBound = static_cast<double>(titlePages) * latencyMs +
                            static_cast<double>(articles) * latencyMs / parallel;
  std::size_t expectedVideos = 0;
  for (const sample::Article& a : videos.articles) expectedVideos += a.videos.size();
  ok = ok && w.videos->Count() == static_cast<int>(expectedVideos) && EachOnce(space) &&
       space.RequestLog().size() == titlePages + articles;

  // Albums: the album list, then every album's photo list, several at a time.
  const sample::Account* albums = sample::FindAccount(albumQq);
  if (!albums) return 2;
  w.SetQq(QString::fromStdString(albumQq));
  space.ClearLog();
  const double albumMs = TimeMs([&] { ListAlbums(w.Albums()); });
  const double albumBound =
      latencyMs + static_cast<double>(albums->albums.size()) * latencyMs / parallel;
  std::size_t photos = 0;
  for (const sample::Album& a : albums->albums) photos += a.photos.size();
  ok = ok && w.photos->Count() == static_cast<int>(photos) && EachOnce(space) &&
       space.RequestLog().size() == albums->albums.size() + 1;

  std::printf("latency %d ms, parallel requests %d\n", latencyMs, parallel);
  std::printf(
      "videos of %s: %zu title pages, %zu articles, %zu videos: %.0f ms, bound %.0f ms, "
      "ratio %.2f\n",
      videoQq.c_str(), titlePages, articles, expectedVideos, videoMs, videoBound,
      videoMs / videoBound);
  std::printf("albums of %s: %zu albums, %zu photos: %.0f ms, bound %.0f ms, ratio %.2f\n",
              albumQq.c_str(), albums->albums.size(), photos, albumMs, albumBound,
              albumMs / albumBound);
  if (!ok) std::fprintf(stderr, "FAILED: a listing missed rows or asked for something twice\n");
  return ok ? 0 : 1;
}
