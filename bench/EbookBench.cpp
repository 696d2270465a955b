// The e-book and the text export of a large sample account: downloads it from the sample space
// (no latency), then times BuildChmEbook (with chmcmd, and the EPUB after it), the EPUB alone and
// ExportPlainText, and prints the process's peak memory while the EPUB alone is written (the
// sample space runs in this process too) and over the whole run.
//
//   ebook_bench [QQ number = 20300] [save location = a temporary folder]
//   ebook_bench 23000       # 3000 articles, 12 000 pictures: the memory of the EPUB at scale
//
// Fails (exit 1) when any of them does not report completion.
#include <sys/resource.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/BenchSetup.h"
#include "blog/BlogHandlers.h"
#include "blog/EpubBook.h"
#include "net/ServiceHosts.h"
#include "tests/support/SampleRows.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

namespace {

// The peak of the process's resident memory since it started, or since the last ResetPeak.
double PeakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;  // kB
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Lets the peak start again from what the process holds now (Linux: clear_refs 5).
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

double CurrentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string qq = argc > 1 ? argv[1] : "20300";
  const QString saveRoot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  BenchSetup setup(argc, argv, qq, 0, saveRoot);
  if (!setup.Ready()) return 2;
  const sample::Account* account = &setup.Account();
  TestDesktop& desktop = setup.Desktop();
  TestMainWindow& w = setup.Window();
  FillBlogRows(w.blogs, *account);
  DownloadBlogs(w.Blog());

  desktop.messages.clear();
  const double ebookMs = TimeMs([&] { BuildChmEbook(w.Blog()); });
  const QString ebookMessage = desktop.messages.value(0);
  const QString book = w.saveRootBox->text() + QString::fromStdString(qq) + "/" +
                       ToQString(account->nickname) + QStringLiteral("的日志.chm");
  // The EPUB alone, from the rows in the contents' order, as the e-book button makes it.
  SortBlogList(w.Blog(), 2);
  std::vector<EbookRow> rows;
  for (int r = 0; r < w.blogs->Count(); ++r)
    rows.push_back({w.blogs->At(r).number, w.blogs->At(r).title, w.blogs->At(r).category,
                    w.blogs->At(r).pubTime});
  const Text accountFolder = FromQString(w.saveRootBox->text()) + qq;
  EpubOutcome epub;
  const double beforeEpub = CurrentMiB();
  const double peakBefore = PeakMiB();
  const bool peakReset = ResetPeak();
  const double epubMs =
      TimeMs([&] { epub = WriteEpubBook(accountFolder, rows, account->nickname, qq); });
  const double epubPeak = PeakMiB();
  const QString epubBook =
      w.saveRootBox->text() + QString::fromStdString(qq) + "/" + ToQString(epub.fileName);

  desktop.messages.clear();
  const double textMs = TimeMs([&] { ExportPlainText(w.Blog()); });
  const QString textMessage = desktop.messages.value(0);

  std::printf("account %s: %zu articles\n", qq.c_str(), account->articles.size());
  std::printf("e-book: %.0f ms, %lld bytes, message: %s\n", ebookMs, QFileInfo(book).size(),
              ebookMessage.toStdString().c_str());
  std::printf("EPUB alone: %.0f ms, %d pages, %d pictures, %lld bytes%s%s\n", epubMs, epub.pages,
              epub.pictures, QFileInfo(epubBook).size(),
              epub.written ? "" : ", not written: ", epub.reason.c_str());
  std::printf("text export: %.0f ms, message: %s\n", textMs, textMessage.toStdString().c_str());
  if (peakReset)
    std::printf("peak memory while the EPUB alone was written: %.1f MiB (%.1f MiB before it)\n",
                epubPeak, beforeEpub);
  std::printf(
      "peak memory of the whole run: %.1f MiB (download, books and text; the sample "
      "space runs in this process)\n",
      std::max(peakBefore, PeakMiB()));
  const bool ok = ebookMessage.startsWith(QStringLiteral("电子书打包完成！")) && epub.written &&
                  textMessage.startsWith(QStringLiteral("转换txt格式完成！"));
  return ok ? 0 : 1;
}
