#include "blog/TextExport.h"

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "blog/BlogDownload.h"
#include "blog/BlogHandlers.h"
#include "blog/BlogPages.h"
#include "blog/BlogPaths.h"
#include "blog/PlainText.h"
#include "jobs/AccountFolderCheck.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "platform/FileSystem.h"
#include "widgets/DesktopEffects.h"
#include "widgets/HtmlDocumentAccessor.h"
#include "html/HtmlTree.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"

Text ReadBrowserText(QWidget* window, QWidget* control) {
  DocumentReader().AttachDocument(nullptr, control ? control : window);
  return DocumentReader().ReadProperty("innerText");
}

bool ShowSavedPage(QTextBrowser* box, const Text& pagePath) {
  const auto bytes = files::ReadFile(pagePath);
  const auto native = files::NativePath(pagePath);
  if (!bytes || !native) {
    box->clear();
    return false;
  }
  // The pictures are named relative to the page.
  box->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(native->string())));
  // setHtml loads the whole copy before it returns: the text read next is this page's. Qt's
  // reader takes time in the square of the nesting: a page nested thousands deep is shown as
  // the parse that flattens it past 512 levels holds it.
  const HtmlTree tree = ParseGbkPage(*bytes);
  if (tree.Flattened())
    box->setHtml(QString::fromStdString(OuterHtml(tree.Root())));
  else
    box->setHtml(ToQString(WithHeadClosed(TextFromBytes(*bytes))));
  // Its visible text is read from the page itself, parsed as a browser parses it.
  SetDocumentMarkup(box->document(), *bytes);
  return true;
}

QString ExportDoneMessage(int rowsWithoutPage, int unwritten) {
  QString done = QStringLiteral("转换txt格式完成！");
  if (rowsWithoutPage > 0)
    done += QStringLiteral("\n其中 %1 篇日志没有已下载的页面，未生成文本").arg(rowsWithoutPage);
  if (unwritten > 0) done += QStringLiteral("\n其中 %1 个文本文件未能写入").arg(unwritten);
  return done;
}

void ExportPlainText(const BlogControls& c) {
  ReportList* blogList = c.blogList;
  QTextBrowser* box = c.browserBox;
  QWidget* window = c.main.window;

  const std::optional<Text> accountFolder =
      ExistingAccountFolder(c.main, QStringLiteral("请先下载日志后再转换！"));
  if (!accountFolder) return;
  const Text txt = TextFolder(*accountFolder);
  if (!files::CreateFolder(txt)) {
    Desktop().ShowMessage(window, QStringLiteral("无法创建文本目录：%1").arg(ToQString(txt)));
    return;
  }

  int withoutPage = 0;
  int unwritten = 0;
  int written = 0;
  bool stopped = false;
  const int rowCount = blogList->RowCount();
  Catalogue catalogue(*accountFolder);
  ArchivePlanner planner(catalogue);
  const std::vector<Text> pageNames = BlogPageNamesOf(*blogList, planner);
  {
    JobStatus status(c.main.statusBar, QStringLiteral("文本"));
    for (int r = 0; r < rowCount; ++r) {
      if (status.Stopped()) {
        stopped = true;
        break;
      }
      blogList->SetCurrentRow(r);
      // The page where the download put it; a row without one gets no text file at all, never
      // the text of the page shown before.
      const std::optional<Text> page = BlogPageFile(*accountFolder, pageNames[r]);
      if (!page || !ShowSavedPage(box, *page)) {
        ++withoutPage;
        status.Progress(r + 1, rowCount);
        continue;
      }
      const Text text = ReadBrowserText(window, box);
      // The text lies where its page lies, below txt: the page's folder, made level by level.
      const Text pageFolder = FolderOfRelative(pageNames[r]);
      Text folder = txt;
      for (const Text& part : pageFolder.empty() ? std::vector<Text>() : PathParts(pageFolder))
        files::CreateFolder(folder += "\\" + part);
      const std::optional<Text> file = TextFileOfPage(*accountFolder, pageNames[r]);
      // The text copy carries the article's time, as its page does.
      if (!file || !catalogue.Write(*file, text,
                                    {pageNames[r], kinds::kText, Text(), blogList->Cell(r, 0),
                                     blogList->Cell(r, 3)})) {
        ++unwritten;
      } else {
        ++written;
      }
      status.Progress(r + 1, rowCount);
    }
  }
  const QString recordLine = QString::fromStdString(CatalogueNotes(catalogue.Check()) +
                                                    CatalogueNotSaved(catalogue.Finish()));
  if (stopped)
    Desktop().ShowMessage(window,
                          QStringLiteral("转换已停止：已写入 %1 个文本文件，%2 篇日志未转换")
                                  .arg(written)
                                  .arg(rowCount - written) +
                              recordLine);
  else
    Desktop().ShowMessage(window, ExportDoneMessage(withoutPage, unwritten) + recordLine);
}
