/*
 * Runs the text export over the rows in order. Each row's saved page is found by the name
 * BlogPageNamesOf gives it, and its inner text is written through the Catalogue with the page
 * name, kind, number and publish time. Rows without a page and files not written are counted in
 * withoutPage_ and unwritten_ and added as failures. Stopped is checked before each row and Report
 * runs after it, and the final message adds the catalogue's notes to the completion or stop text.
 */
#include "blog/TextExport.h"

#include "blog/BlogDownload.h"
#include "blog/BlogJobs.h"
#include "blog/BlogPaths.h"
#include "blog/PlainText.h"
#include "html/InnerText.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"

QString ExportDoneMessage(int rowsWithoutPage, int unwritten) {
  QString done = QStringLiteral("转换txt格式完成！");
  if (rowsWithoutPage > 0)
    done += QStringLiteral("\n其中 %1 篇日志没有已下载的页面，未生成文本").arg(rowsWithoutPage);
  if (unwritten > 0) done += QStringLiteral("\n其中 %1 个文本文件未能写入").arg(unwritten);
  return done;
}

TextExportJob::TextExportJob(Text accountFolder, std::vector<BlogRow> rows)
    : Job(QStringLiteral("文本")),
      accountFolder_(std::move(accountFolder)),
      rows_(std::move(rows)) {}

void TextExportJob::Work() {
  const Text txt = TextFolder(accountFolder_);
  // Without the txt folder nothing can be written, so the job ends here with the failure as its
  // message.
  if (!files::CreateFolder(txt)) {
    const std::string why = "无法创建文本目录：" + ToUtf8(txt);
    AddFailure(ToUtf8(txt), "无法创建文本目录");
    SetMessage(QString::fromStdString(why));
    return;
  }
  int written = 0;
  bool stopped = false;
  const int rowCount = static_cast<int>(rows_.size());
  Catalogue catalogue(accountFolder_);
  ArchivePlanner planner(catalogue);
  // One name per row, read alongside rows_ by the same index r.
  const std::vector<Text> pageNames = BlogPageNamesOf(rows_, planner);
  for (int r = 0; r < rowCount; ++r) {
    if (Stopped()) {
      stopped = true;
      break;
    }
    emit RowReached(r);
    const BlogRow& row = rows_[static_cast<std::size_t>(r)];
    const Text& pageName = pageNames[static_cast<std::size_t>(r)];
    // The page where the download put it; a row without one gets no text file at all.
    const std::optional<Text> page = BlogPageFile(accountFolder_, pageName);
    const std::optional<Bytes> bytes = page ? files::ReadFile(*page) : std::nullopt;
    if (!bytes) {
      ++withoutPage_;
      AddFailure(ToUtf8(row.title), "没有已下载的页面");
      Report(r + 1, rowCount);
      continue;
    }
    // Its visible text, read from the page itself as a browser parses it.
    const Text text = GbkTextOf(PageInnerText(*bytes));
    // The text lies where its page lies, below txt: the page's folder, made level by level.
    const Text pageFolder = FolderOfRelative(pageName);
    Text folder = txt;
    // folder grows by one part each turn, so every level is created before the one inside it; a
    // folder that cannot be made is not reported here but shows up as a failed write below.
    for (const Text& part : pageFolder.empty() ? std::vector<Text>() : PathParts(pageFolder))
      files::CreateFolder(folder += "\\" + part);
    const std::optional<Text> file = TextFileOfPage(accountFolder_, pageName);
    // The text copy carries the article's time, as its page does.
    const files::WriteResult result =
        file ? catalogue.Write(*file, text,
                               {pageName, kinds::kText, Text(), row.number, row.pubTime})
             : files::WriteResult{};
    // A row whose path is invalid has no file, so its title stands for it and the reason is fixed.
    if (!file || !result) {
      ++unwritten_;
      AddFailure(file ? ToUtf8(*file) : ToUtf8(row.title),
                 file ? result.reason : std::string("保存路径无效"));
    } else {
      ++written;
      AddSaved();
    }
    Report(r + 1, rowCount);
  }
  const QString recordLine = QString::fromStdString(CatalogueNotes(catalogue.Check()) +
                                                    CatalogueNotSaved(catalogue.Finish()));
  // Rows not converted counts every row not written, including those without a page and those
  // whose file failed.
  if (stopped)
    SetMessage(QStringLiteral("转换已停止：已写入 %1 个文本文件，%2 篇日志未转换")
                   .arg(written)
                   .arg(rowCount - written) +
               recordLine);
  else
    SetMessage(ExportDoneMessage(withoutPage_, unwritten_) + recordLine);
}
