// Pictures of what the archive gives a reader (docs/screenshots): a page of the EPUB and the
// album gallery of sample account 20001, downloaded from the sample space and shown by headless
// Chromium.
//
//   qz_reading_shots <folder>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "album/AlbumHandlers.h"
#include "app/ProgramState.h"
#include "blog/BlogHandlers.h"
#include "net/ServiceHosts.h"
#include "support/HeadlessChromium.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

namespace {

// Every entry of the book below `folder`; the name of the entry whose text holds `marker`.
QString Unpack(const QString& book, const QString& folder, const QByteArray& marker) {
  int error = 0;
  zip_t* archive = zip_open(book.toLocal8Bit().constData(), ZIP_RDONLY, &error);
  if (!archive) return {};
  QString found;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    const QString path = folder + "/" + QString::fromUtf8(st.name);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    if (found.isEmpty() && QString::fromUtf8(st.name).endsWith(".xhtml") && bytes.contains(marker))
      found = path;
  }
  zip_close(archive);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString shots = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : ".").absolutePath();
  QDir().mkpath(shots);
  if (ChromiumProgram().isEmpty()) {
    std::fprintf(stderr, "chromium is not installed\n");
    return 2;
  }
  sample::SampleSpace space;
  if (space.Start() <= 0) return 2;
  TestOverride<ServiceHosts> hosts;
  hosts.value = LocalServiceHosts(space.BaseUrl());
  CreateProgramState();
  int status = 0;
  {
    TestDesktop desktop;
    TestMainWindow window;
    QTemporaryDir tmp;
    window.SetQq("20001");
    window.SetSaveRoot(tmp.path() + "/dl");
    const QString account = tmp.path() + "/dl20001";
    FillBlogRows(window.blogList, *sample::FindAccount("20001"));
    DownloadBlogs(window.Blog());
    BuildChmEbook(window.Blog());
    ListAlbums(window.Albums());
    DownloadPhotos(window.Albums());

    // The article with the most pictures of several kinds.
    const QString page = Unpack(account + QStringLiteral("/小明的日志.epub"), tmp.path() + "/book",
                                QByteArrayLiteral("<title>海边的一天</title>"));
    const bool book =
        !page.isEmpty() &&
        ChromiumScreenshot(QUrl::fromLocalFile(page), shots + "/epub-page.png", QSize(820, 760));
    const bool gallery =
        ChromiumScreenshot(QUrl::fromLocalFile(account + QStringLiteral("/相册目录.html")),
                           shots + "/album-gallery.png", QSize(1000, 820));
    std::printf("%s: %s\n%s: %s\n", qPrintable(shots + "/epub-page.png"), book ? "saved" : "FAILED",
                qPrintable(shots + "/album-gallery.png"), gallery ? "saved" : "FAILED");
    status = book && gallery ? 0 : 1;
  }
  FreeProgramState();
  return status;
}
