// Pictures of what the archive gives a reader (docs/screenshots): a page of the EPUB and the
// album gallery of sample account 20001, and a saved page of 20002 beside its text file,
// downloaded from the sample space and shown by headless Chromium.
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
#include "widgets/QtText.h"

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

// A page beside the folder's saved page `page` and its text file `text` (both relative to it):
// the page in a frame as Chromium shows it, the text as the file holds it (GBK, CR LF), with its
// full-width blanks and tabs tinted so they can be seen.
QString SideBySide(const QString& folder, const QString& page, const QString& text) {
  QFile file(folder + "/" + text);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QString shown = ToQString(std::string_view(bytes.constData(), bytes.size())).toHtmlEscaped();
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\u3000"), QStringLiteral("<span class=\"wide\">\u3000</span>"));
  shown.replace(QStringLiteral("\t"), QStringLiteral("<span class=\"tab\">\t</span>"));
  QStringList parts;
  for (const QString& part : page.split('/')) parts << QUrl::toPercentEncoding(part);
  const QString html =
      QStringLiteral(
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
          "body { margin: 0; display: flex; font-family: sans-serif; background: #f4f4f4; }"
          "section { width: 50%; padding: 12px; box-sizing: border-box; }"
          "h1 { font-size: 15px; margin: 0 0 8px; color: #333; }"
          "iframe, pre { width: 100%; height: 900px; box-sizing: border-box; margin: 0;"
          " border: 1px solid #bbb; background: #fff; }"
          "pre { padding: 8px; font-size: 15px; line-height: 1.5; tab-size: 4; white-space: "
          "pre-wrap; }"
          ".wide { background: #cfe0ff; } .tab { background: #ffe6a8; }"
          "</style></head><body>"
          "<section><h1>%1（Chromium）</h1><iframe src=\"%2\"></iframe></section>"
          "<section><h1>%3（GBK，CR LF；蓝底：全角空格，黄底：制表符）</h1><pre>%4</pre></section>"
          "</body></html>")
          .arg(page.toHtmlEscaped(), parts.join('/'), text.toHtmlEscaped(), shown);
  const QString path = folder + QStringLiteral("/__side_by_side.html");
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(html.toUtf8());
  return path;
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
    FillBlogRows(window.blogs, *sample::FindAccount("20001"));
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

    // 全角　空格 of 20002: prose with indents of full-width blanks, no-break spaces and a table.
    window.SetQq("20002");
    FillBlogRows(window.blogs, *sample::FindAccount("20002"));
    DownloadBlogs(window.Blog());
    ExportPlainText(window.Blog());
    const QString sideBySide =
        SideBySide(tmp.path() + "/dl20002", QStringLiteral("杂项/全角　空格2.html"),
                   QStringLiteral("txt/杂项/全角　空格2.txt"));
    const bool text = !sideBySide.isEmpty() &&
                      ChromiumScreenshot(QUrl::fromLocalFile(sideBySide),
                                         shots + "/saved-page-and-text.png", QSize(1400, 960));
    std::printf("%s: %s\n", qPrintable(shots + "/saved-page-and-text.png"),
                text ? "saved" : "FAILED");
    status = book && gallery && text ? 0 : 1;
  }
  FreeProgramState();
  return status;
}
