// The blog tab's handlers: each starts one of the tab's jobs (blog/BlogJobs.h) on the window's
// job runner and puts what the job gives into the tab's models as it comes; the check marks and
// the header-click sort work on the blog model itself.
#include "blog/BlogHandlers.h"

#include <QCoreApplication>

#include "blog/BlogJobs.h"
#include "widgets/AccountFolderCheck.h"
#include "widgets/MainWindowInputs.h"
#include "text/PatternScan.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobRunner.h"
#include "widgets/QtText.h"
#include "widgets/ReportView.h"

namespace {

// The job's closing message, when it has one.
void TellEnd(const BlogControls& c, const Job& job) {
  if (!job.Message().isEmpty()) Desktop().ShowMessage(c.main.window, job.Message());
}

}  // namespace

void ListBlogs(const BlogControls& c) { FillBlogList(c, QqNumberOf(c.main)); }

void FillBlogList(const BlogControls& c, const Text& qq) {
  if (c.main.runner->Busy()) return;
  // What the user did before the click is handled first, once.
  QCoreApplication::processEvents();
  c.blogs->Clear();

  // The box is read again for the test; the number sent is the one passed in, as typed.
  if (RemoveSpaces(QqNumberOf(c.main)).empty()) {
    Desktop().ShowMessage(c.main.window, ToQString(EnterQqMessage()));
    return;
  }
  auto job = std::make_unique<BlogListJob>(qq);
  QObject::connect(job.get(), &BlogListJob::RowsListed, c.blogs,
                   [c](const std::vector<BlogRow>& rows) {
                     c.blogs->SetRows(rows, true);
                     c.blogList->SetCurrentRow(0);
                   });
  c.main.runner->Run(std::move(job), [c](Job& ended) { TellEnd(c, ended); });
}

void ToggleBlogCheck(const BlogControls& c) {
  const int row = c.blogList->CurrentRow();
  // A click that leaves no row current (on empty space below the rows) changes nothing: it
  // must not reach every row at once.
  if (row < 0) return;
  c.blogs->SetCheckMark(row, c.blogs->CheckMark(row) == 0 ? 1 : 0);
}

void CheckAllBlogs(const BlogControls& c) {
  c.blogs->SetAllCheckMarks([](int, int) { return 1; });
}

void InvertBlogChecks(const BlogControls& c) {
  c.blogs->SetAllCheckMarks([](int, int mark) { return mark == 0 ? 1 : 0; });
}

void SortBlogList(const BlogControls& c, int column) {
  // Always descending by the column's text; a refusal leaves the list as it was. No row is
  // current afterwards.
  if (SortBlogRows(*c.blogs, column, 0, 0)) c.blogList->SetCurrentRow(-1);
}

void DownloadBlogs(const BlogControls& c) {
  if (c.main.runner->Busy()) return;
  const std::optional<Text> accountFolder = ConfirmedAccountFolder(c.main);
  if (!accountFolder) return;
  const std::shared_ptr<FileLock> hold = HoldAccountFolder(c.main.window, *accountFolder);
  if (!hold) return;
  c.pictures->Clear();
  // Every row goes, with its mark: the checked rows are saved, and all of them name the pages.
  auto job = std::make_unique<BlogDownloadJob>(QqNumberOf(c.main), *accountFolder, c.blogs->Rows(),
                                               c.blogs->CheckMarks());
  QObject::connect(job.get(), &BlogDownloadJob::RowReached, c.blogList,
                   [c](int row) { c.blogList->SetCurrentRow(row); });
  QObject::connect(job.get(), &BlogDownloadJob::PicturesListed, c.pictures,
                   [c](const std::vector<BlogPictureRow>& rows) { c.pictures->Append(rows); });
  QObject::connect(job.get(), &BlogDownloadJob::PictureReached, c.pictureList,
                   [c](int row) { c.pictureList->SetCurrentRow(row); });
  c.main.runner->Run(std::move(job), [c, hold](Job& ended) { TellEnd(c, ended); });
}

void ExportPlainText(const BlogControls& c) {
  if (c.main.runner->Busy()) return;
  const std::optional<Text> accountFolder =
      ExistingAccountFolder(c.main, QStringLiteral("请先下载日志后再转换！"));
  if (!accountFolder) return;
  const std::shared_ptr<FileLock> hold = HoldAccountFolder(c.main.window, *accountFolder);
  if (!hold) return;
  auto job = std::make_unique<TextExportJob>(*accountFolder, c.blogs->Rows());
  QObject::connect(job.get(), &TextExportJob::RowReached, c.blogList,
                   [c](int row) { c.blogList->SetCurrentRow(row); });
  c.main.runner->Run(std::move(job), [c, hold](Job& ended) { TellEnd(c, ended); });
}

void BuildChmEbook(const BlogControls& c) {
  if (c.main.runner->Busy()) return;
  const std::optional<Text> accountFolder =
      ExistingAccountFolder(c.main, QStringLiteral("请先下载日志后再生成电子书！"));
  if (!accountFolder) return;
  const std::shared_ptr<FileLock> hold = HoldAccountFolder(c.main.window, *accountFolder);
  if (!hold) return;
  auto job = std::make_unique<EbookJob>(QqNumberOf(c.main), *accountFolder, c.blogs->Rows());
  c.main.runner->Run(std::move(job), [c, hold](Job& ended) {
    // The book's contents and index follow the list ordered by category and then by publish
    // time; the list is left in that order, as those header clicks would leave it.
    if (static_cast<const EbookJob&>(ended).Sorted()) {
      SortBlogList(c, 2);
      SortBlogList(c, 3);
    }
    TellEnd(c, ended);
  });
}
