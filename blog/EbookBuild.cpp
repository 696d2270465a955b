#include "blog/EbookBuild.h"

#include <functional>
#include <set>

#include "blog/BlogDownload.h"
#include "blog/BlogJobs.h"
#include "blog/BlogPaths.h"
#include "blog/ChmCompiler.h"
#include "blog/Ebook.h"
#include "blog/Epub.h"
#include "blog/EpubBook.h"
#include "blog/ListSort.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace {

QString ToQString(std::string_view gbk) { return QString::fromStdString(ToUtf8(gbk)); }

std::vector<EbookRow> RowsOf(const std::vector<BlogRow>& list, const Catalogue& catalogue) {
  std::vector<EbookRow> rows;
  ArchivePlanner planner(catalogue);
  const std::vector<Text> pages = BlogPageNamesOf(list, planner);
  rows.reserve(list.size());
  for (std::size_t r = 0; r < list.size(); ++r)
    rows.push_back({list[r].number, list[r].title, list[r].category, list[r].pubTime, pages[r]});
  return rows;
}

// The rows as the list's header click on `column` leaves them: descending by the column's text.
void SortDescending(std::vector<BlogRow>& rows, int column) {
  const auto order = BlogRowOrder(rows, column, 0, 0);
  if (!order) return;
  std::vector<BlogRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : *order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

QString NotMade(const QString& why) { return QStringLiteral("电子书未能生成：%1").arg(why); }

// The files the e-book holds besides the project's own: every page the download wrote, as the
// e-book shows it, and every picture such a page shows from a local file. Counts the rows whose
// page is missing.
std::vector<ChmFile> PagesAndPictures(const Text& accountFolder, const std::vector<EbookRow>& rows,
                                      int& missingPages) {
  std::vector<ChmFile> files;
  std::set<Text> listed;
  missingPages = 0;
  for (const EbookRow& row : rows) {
    const Text name = PageOf(row);
    const auto path = BlogPageFile(accountFolder, name);
    const auto page = path ? files::ReadFile(*path) : std::nullopt;
    if (!page) {
      ++missingPages;
      continue;
    }
    if (!listed.insert(name).second) continue;
    files.push_back({name, EbookPageText(*page, row.category)});
    for (const Text& picture : LocalPictureFiles(*page, row.category)) {
      const auto file = files::SafeJoin(accountFolder, picture);
      if (!file || !files::Exists(*file) || !listed.insert(picture).second) continue;
      files.push_back({picture, std::nullopt});
    }
  }
  return files;
}

void CleanUp(const Text& accountFolder) {
  for (const Text& name : EbookCleanUpNames()) files::DeleteFile(accountFolder + "\\" + name);
}

// The CHM's own outcome: "电子书打包完成！" only when it was written (then, on a line of its own,
// how many articles it lacks when any page was missing), otherwise `notMade` of why not.
QString ChmMessage(const ChmOutcome& outcome, int missingPages,
                   const std::function<QString(const QString&)>& notMade) {
  switch (outcome.status) {
    case ChmOutcome::Status::Written: {
      QString done = QStringLiteral("电子书打包完成！");
      if (missingPages > 0)
        done += QStringLiteral("\n其中 %1 篇日志尚未下载，电子书中没有它们").arg(missingPages);
      if (!outcome.note.isEmpty()) done += "\n" + outcome.note;
      return done;
    }
    case ChmOutcome::Status::CompilerMissing:
      return notMade(
          QStringLiteral("找不到CHM编译器 chmcmd（请安装 fp-utils）。\n%1").arg(outcome.detail));
    case ChmOutcome::Status::Stopped: return EbookStoppedMessage();
    case ChmOutcome::Status::Failed: break;
  }
  return notMade(QStringLiteral("CHM编译器出错。\n%1").arg(outcome.detail));
}

}  // namespace

QString EbookDoneMessage(const ChmOutcome& chm, const Text& chmName, int missingPages,
                         const EpubOutcome& epub) {
  const bool chmWritten = chm.status == ChmOutcome::Status::Written;
  QString message = ChmMessage(chm, missingPages, [](const QString& why) {
    return QStringLiteral("CHM电子书未能生成：%1").arg(why);
  });
  if (!epub.written) {
    message += QStringLiteral("\nEPUB电子书未能生成：%1").arg(QString::fromStdString(epub.reason));
    if (chmWritten) message += QStringLiteral("\n只生成了 %1").arg(ToQString(chmName));
    return message;
  }
  if (chmWritten)
    return message + QStringLiteral("\n两种电子书都已生成：%1 和 %2")
                         .arg(ToQString(chmName), ToQString(epub.fileName));
  // Without the CHM's line, the EPUB's own count of what it lacks.
  message += QStringLiteral("\nEPUB电子书已生成：%1").arg(ToQString(epub.fileName));
  if (epub.missingPages > 0)
    message += QStringLiteral("\n其中 %1 篇日志尚未下载，电子书中没有它们").arg(epub.missingPages);
  return message;
}

QString EbookStoppedMessage() { return QStringLiteral("电子书生成已停止，没有生成电子书"); }

QString EbookJob::Build(Catalogue& catalogue) {
  const Text& folder = accountFolder_;
  const Text& qq = qq_;

  // Each project file is written whole; the first that cannot be stops the build.
  QString failure;
  auto write = [&](const Text& name, const Text& text) {
    if (files::WriteFile(folder + "\\" + name, text)) return true;
    failure = NotMade(QStringLiteral("无法写入文件 %1").arg(ToQString(folder + "\\" + name)));
    return false;
  };

  // The start page lists the rows in their order at the click.
  std::vector<BlogRow> rows = rows_;
  const std::vector<EbookRow> listed = RowsOf(rows, catalogue);
  if (!write(Text(kEbookStartPage), BuildEbookStartPage(listed))) return failure;

  // The contents and the index follow the rows as the list's header clicks order them.
  SortDescending(rows, 2);
  sorted_ = true;
  // The EPUB follows the contents' order.
  const std::vector<EbookRow> byCategory = RowsOf(rows, catalogue);
  if (!write(EbookContentsName(), BuildEbookContents(byCategory))) return failure;

  SortDescending(rows, 3);
  const std::vector<EbookRow> byTime = RowsOf(rows, catalogue);
  if (!write(EbookIndexName(), BuildEbookKeywordIndex(byTime))) return failure;

  Show(QStringLiteral("读取昵称…"));
  // The nickname comes as FetchBytes gives it: all the body's bytes, none when it failed.
  DownloadFuture asked =
      Downloads().Submit(BytesRequest(NicknameRequest(Hosts().portrait, qq)), Stop());
  asked.waitForFinished();
  if (Stopped()) return EbookStoppedMessage();
  const DownloadOutcome& nick = asked.result();
  const Text answer =
      nick.status == DownloadStatus::Fetched || nick.status == DownloadStatus::HttpError
          ? TextFromBytes(nick.body)
          : Text();
  const BookNames names = CutNickname(answer, qq);
  const std::optional<Text> target = EbookPath(folder, names.nickname);
  if (!target)
    return NotMade(QStringLiteral("昵称“%1”不能用作文件名。").arg(ToQString(names.nickname)));
  const Text project = BuildEbookProject(names.nickname, names.bookTitle);
  if (!write(EbookProjectName(), project)) return failure;

  // The compiler does not scan the pages, so the project lists every page and picture.
  int missingPages = 0;
  std::vector<ChmFile> content = PagesAndPictures(folder, byTime, missingPages);
  missingPages_ = missingPages;
  std::vector<Text> contentNames;
  for (const ChmFile& file : content) contentNames.push_back(file.name);
  ChmJob job;
  job.accountFolder = folder;
  job.project = ProjectWithFiles(project, contentNames);
  job.files = {{Text(kEbookStartPage), std::nullopt},
               {EbookContentsName(), std::nullopt},
               {EbookIndexName(), std::nullopt}};
  for (ChmFile& file : content) job.files.push_back(std::move(file));
  job.compiledName = EbookFileName(names.nickname);
  job.target = *target;
  job.stop = Stop();

  Show(QStringLiteral("编译电子书…"));
  // Compile returns when the compiler has ended (or was ended by the stop).
  // The compiler and the EPUB write temporaries beside their books, which the catalogue then
  // puts in place: a stop or a kill never leaves half a book, nor SHA256SUMS vouching for an old
  // one.
  const Text chmPath = job.target;
  job.target = files::TemporaryNameBeside(chmPath).value_or(chmPath);
  ChmOutcome outcome = Compiler().Compile(job);
  if (outcome.status == ChmOutcome::Status::Written) {
    const files::WriteResult placed =
        catalogue.PlaceWritten(job.target, chmPath, {Text(), kinds::kChm, {}, {}, {}});
    if (!placed) {
      outcome.status = ChmOutcome::Status::Failed;
      outcome.detail = QString::fromStdString(placed.reason);
    }
  } else {
    files::DeleteFile(job.target);
  }
  job.target = chmPath;
  if (outcome.status == ChmOutcome::Status::Stopped || Stopped()) return EbookStoppedMessage();
  if (outcome.status == ChmOutcome::Status::Written)
    AddSaved();
  else
    AddFailure(ToUtf8(job.compiledName),
               ChmMessage(outcome, 0, [](const QString& why) { return why; }).toStdString());
  // The EPUB is made whatever became of the CHM.
  Show(QStringLiteral("生成EPUB电子书…"));
  const Text epubPath = *EpubPath(folder, names.nickname);
  const Text epubTemporary = files::TemporaryNameBeside(epubPath).value_or(epubPath);
  EpubOutcome epub = WriteEpubBook(folder, byCategory, names.nickname, qq, epubTemporary);
  if (epub.written) {
    const files::WriteResult placed =
        catalogue.PlaceWritten(epubTemporary, epubPath, {Text(), kinds::kEpub, {}, {}, {}});
    if (!placed) {
      epub.written = false;
      epub.reason = "无法写入 " + ShownPath(epubPath) + "：" + placed.reason;
    }
  } else {
    files::DeleteFile(epubTemporary);
  }
  if (epub.written)
    AddSaved();
  else
    AddFailure(ToUtf8(epubPath), epub.reason);
  return EbookDoneMessage(outcome, job.compiledName, missingPages, epub);
}

EbookJob::EbookJob(Text qq, Text accountFolder, std::vector<BlogRow> rows)
    : Job(QStringLiteral("电子书")),
      qq_(std::move(qq)),
      accountFolder_(std::move(accountFolder)),
      rows_(std::move(rows)) {}

void EbookJob::Work() {
  Catalogue catalogue(accountFolder_);
  QString message = Build(catalogue);
  // A build that ended before either book was tried failed as a whole.
  if (Saved() == 0 && Failures().empty() && !Stopped()) AddFailure("电子书", message.toStdString());
  message += QString::fromStdString(CatalogueNotes(catalogue.Check()) +
                                    CatalogueNotSaved(catalogue.Finish()));
  SetMessage(message);
  // Only once the compiler has ended do the project's files go.
  CleanUp(accountFolder_);
}
