#include "blog/BlogDownload.h"

#include <algorithm>
#include <deque>

#include "blog/BlogHandlers.h"
#include "blog/BlogPages.h"
#include "blog/BlogPaths.h"
#include "jobs/AccountFolderCheck.h"
#include "jobs/FileRecord.h"
#include "jobs/MainWindowInputs.h"
#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "text/ArchiveText.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"
#include "widgets/Waits.h"

namespace {

// Whether an answer holds an article at all: both body markers, in order.
bool HasArticleBody(std::string_view answer) {
  const std::size_t start = answer.find(kBlogBodyStart);
  return start != std::string_view::npos &&
         answer.find(kBlogBodyEnd, start + kBlogBodyStart.size()) != std::string_view::npos;
}

// A checked row of the blog list, read when the pass starts (user input waits while the job
// runs, so the marks cannot change meanwhile).
struct CheckedArticle {
  int row = 0;
  Text number;
  Text title;
  Text category;
  Text pubTime;
  Text blogId;
  Text page;  // its page below the account folder
};

// A picture beside its page, named GIF or jpg after its first bytes.
DownloadRequest PictureRequest(const Text& address, const std::optional<Text>& gifPath,
                               const std::optional<Text>& jpgPath) {
  DownloadRequest request;
  request.address = address;
  // Both names lie in one folder and pass or fail SafeJoin alike; no target, no request.
  if (gifPath && jpgPath) {
    request.target = *jpgPath;
    request.chooseTarget = [gif = *gifPath, jpg = *jpgPath](std::string_view head) {
      return PictureExtension(head) == "GIF" ? gif : jpg;
    };
  }
  return request;
}

// How a page that was fetched came to be saved or not.
DownloadOutcome PageOutcome(DownloadOutcome fetched, bool hasArticle, bool hasPath, bool written) {
  if (fetched.status == DownloadStatus::Stopped) return fetched;
  if (!fetched.Ok() && fetched.status != DownloadStatus::HttpError) return fetched;
  if (fetched.status == DownloadStatus::HttpError) {
    fetched.reason = PageFailure(fetched);
    return fetched;
  }
  if (!hasArticle) {
    fetched.status = DownloadStatus::HttpError;
    fetched.reason = "回答中没有日志正文";
  } else if (!hasPath) {
    fetched.status = DownloadStatus::RefusedPath;
    fetched.reason = "标题或分类不能用作文件名";
  } else if (!written) {
    fetched.status = DownloadStatus::WriteFailed;
    fetched.reason = "无法写入页面文件";
  }
  return fetched;
}

QString ReasonLine(const DownloadTally& tally) {
  const std::string reason = tally.MostCommonReason();
  return reason.empty() ? QString()
                        : QStringLiteral("，最常见的原因：%1").arg(QString::fromStdString(reason));
}

}  // namespace

std::vector<Text> BlogPageNamesOf(const ReportList& blogList) {
  std::vector<BlogPageKey> rows;
  for (int r = 0; r < blogList.RowCount(); ++r)
    rows.push_back({blogList.Cell(r, 0), blogList.Cell(r, 1), blogList.Cell(r, 2)});
  return BlogPageNames(rows);
}

void DownloadBlogPages(BlogDownloadJob& job) {
  job.pictureList->DeleteAllRows();
  job.PictureCount = 0;
  job.pages.clear();
  job.pictures.clear();

  const int rowCount = job.blogList->RowCount();
  const std::vector<Text> pageNames = BlogPageNamesOf(*job.blogList);
  std::vector<CheckedArticle> articles;
  for (int r = 0; r < rowCount; ++r) {
    if (job.blogList->CheckMark(r) != 1) continue;
    articles.push_back({r, job.blogList->Cell(r, 0), job.blogList->Cell(r, 1),
                        job.blogList->Cell(r, 2), job.blogList->Cell(r, 3),
                        job.blogList->Cell(r, 4), pageNames[r]});
  }
  // Pictures are named title + index; "日记1" + 0 and "日记" + 10 would share a file.
  NameGiver pictureNames;
  job.checkedArticles = static_cast<int>(articles.size());

  // Pages are fetched a few ahead through the engine and taken in list order, so what is written
  // is what one request after the other would write.
  const std::size_t ahead = static_cast<std::size_t>(std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> fetches;
  std::size_t submitted = 0;
  auto addressOf = [&job](const CheckedArticle& a) {
    return BlogArticleAddress(Hosts().blog, job.qq, a.blogId);
  };
  auto submitUpTo = [&](std::size_t limit) {
    for (; submitted < articles.size() && submitted < limit; ++submitted)
      fetches.push_back(
          Downloads().Submit(PageRequest(addressOf(articles[submitted])), job.status->Stop()));
  };

  job.status->SetWhat(QStringLiteral("日志"));
  int nextRow = 0;
  for (std::size_t i = 0; i < articles.size(); ++i) {
    if (job.status->Stopped()) break;
    const CheckedArticle& a = articles[i];
    submitUpTo(i + ahead);
    // The rows before this one were visited and passed over.
    for (; nextRow <= a.row; ++nextRow) job.blogList->SetCurrentRow(nextRow);

    DownloadFuture fetch = fetches.front();
    fetches.pop_front();
    WaitWhilePainting(fetch);
    const DownloadOutcome fetched = fetch.result();
    if (fetched.status == DownloadStatus::Stopped) break;
    const Text answer = PageTextOf(fetched);
    const bool hasArticle = HasArticleBody(answer);
    Text body = CutArticleBody(answer);

    SavedBlogPage page;
    page.row = a.row;
    page.title = a.title;
    page.address = addressOf(a);
    page.pubTime = a.pubTime;
    page.path = BlogPageFile(job.accountFolder, a.page);
    page.renamed = a.page != BlogPageRelativePath(a.category, a.title, a.number);
    const int pageIndex = static_cast<int>(job.pages.size());

    const std::vector<Text> addresses = PictureAddresses(body);
    const int matches = static_cast<int>(addresses.size());
    for (const Text& address : addresses) {
      BlogPictureJob picture;
      picture.page = pageIndex;
      picture.address = address;
      // The index runs over the whole picture list.
      const int index = static_cast<int>(job.pictures.size());
      const Text wanted = InCategory(a.category, PictureStem(a.title, index));
      const Text given = pictureNames.Give(wanted, Text());
      picture.renamed = given != wanted;
      // What follows the category: the title itself may hold a separator (and then gets no path).
      picture.localStem = a.category.empty() ? given : given.substr(a.category.size() + 1);
      const int row = job.pictureList->InsertRow();
      job.pictureList->SetCell(row, 0, a.number);
      job.pictureList->SetCell(row, 1, a.title);
      job.pictureList->SetCell(row, 2, a.category);
      job.pictureList->SetCell(row, 3, picture.address);
      job.pictures.push_back(std::move(picture));
    }
    job.PictureCount += matches;

    page.text = BuildBlogPage(a.title, body, SavedPageIndexLink(a.category));
    // The article's body and its picture tags stay in the program's parse state.
    KeepParsed(std::move(body), kPictureTagPattern);
    if (auto folder = BlogCategoryFolder(job.accountFolder, a.category))
      files::CreateFolder(*folder);
    // An answer without the article (failed, cut, an error page, a throttling notice) is no
    // page: nothing is written over a page saved before, and the row is told as not saved.
    if (page.path && hasArticle) page.written = files::WriteFile(*page.path, page.text);
    if (page.written) job.record->EnterWritten(*page.path, page.address, page.text);
    job.pageTally.Add(PageOutcome(fetched, hasArticle, page.path.has_value(), page.written));
    job.pages.push_back(std::move(page));

    // This article's pictures go to the engine now, behind the pages already asked for.
    for (int k = job.PictureCount - matches; k < job.PictureCount; ++k) {
      BlogPictureJob& picture = job.pictures[k];
      auto pathFor = [&](std::string_view extension) {
        return BlogPictureFile(job.accountFolder, InCategory(a.category, picture.localStem),
                               extension);
      };
      picture.outcome = Downloads().Submit(
          PictureRequest(picture.address, pathFor("GIF"), pathFor("jpg")), job.status->Stop());
    }
    job.status->Progress(static_cast<int>(i) + 1, static_cast<int>(articles.size()));
  }
  // Pages asked for ahead and not taken end at once: the job has stopped.
  for (DownloadFuture& fetch : fetches) WaitWhilePainting(fetch);
  if (!job.status->Stopped())
    for (; nextRow < rowCount; ++nextRow) job.blogList->SetCurrentRow(nextRow);
}

void DownloadBlogPictures(BlogDownloadJob& job) {
  std::vector<std::vector<PictureRewrite>> rewrites(job.pages.size());
  std::vector<DownloadFuture> outcomes;
  outcomes.reserve(job.pictures.size());
  for (const BlogPictureJob& picture : job.pictures) outcomes.push_back(picture.outcome);

  std::vector<Text> savedPictures(job.pictures.size());
  job.status->SetWhat(QStringLiteral("图片"));
  WaitForDownloads(
      outcomes, *job.status, job.pictureTally, [&](std::size_t k, const DownloadOutcome& outcome) {
        job.pictureList->SetCurrentRow(static_cast<int>(k));
        // A picture not saved keeps its address in the page, which then still shows
        // it from the web.
        if (outcome.status != DownloadStatus::Saved) return;
        const BlogPictureJob& picture = job.pictures[k];
        job.record->Enter(outcome.savedPath, picture.address, outcome.received, outcome.sha256);
        savedPictures[k] = outcome.savedPath;
        const Text localName = JoinTexts({picture.localStem, ".", PictureExtension(outcome.head)});
        if (picture.renamed && job.renamedPictures++ == 0) job.renamedPicture = localName;
        // The page names the file as a relative address, escaped like the index
        // links so that a title holding '#', '?' or '%' still reaches it.
        rewrites[picture.page].push_back({picture.address, EscapeLinkPart(localName)});
      });

  // Each page is written once more, pointing at its saved pictures; every row has a page file
  // of its own.
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    SavedBlogPage& page = job.pages[p];
    if (!page.written) continue;
    if (page.renamed && job.renamedPages++ == 0) job.renamedPage = FileNameOf(*page.path);
    Text rewritten = RewritePictureAddresses(page.text, rewrites[p]);
    if (rewritten != page.text && files::WriteFile(*page.path, rewritten)) {
      page.text = std::move(rewritten);
      job.record->EnterWritten(*page.path, page.address, page.text);
    }
    StampServiceTime(*page.path, page.pubTime);
  }
  for (std::size_t k = 0; k < job.pictures.size(); ++k)
    if (!savedPictures[k].empty())
      StampServiceTime(savedPictures[k], job.pages[job.pictures[k].page].pubTime);
}

bool WriteBlogIndex(const ReportList& blogList, const Text& accountFolder,
                    const std::vector<int>* include, FileRecord* record) {
  const std::vector<Text> pageNames = BlogPageNamesOf(blogList);
  Text rows;
  for (int r = 0; r < blogList.RowCount(); ++r) {
    if (blogList.CheckMark(r) != 1) continue;
    if (include && std::find(include->begin(), include->end(), r) == include->end()) continue;
    // A row whose page is not on disk (its title cannot name a file here) is listed without a
    // link: every link of the index reaches its page.
    const std::optional<Text> page = files::SafeJoin(accountFolder, pageNames[r]);
    const bool onDisk = page && !pageNames[r].empty() && files::Exists(*page);
    rows += BlogIndexRow(blogList.Cell(r, 0), blogList.Cell(r, 1), blogList.Cell(r, 2),
                         blogList.Cell(r, 3), onDisk ? pageNames[r] : Text());
  }
  const Text index = BuildBlogIndex(rows);
  if (!files::WriteFile(BlogIndexPath(accountFolder), index)) return false;
  if (record) record->EnterWritten(BlogIndexPath(accountFolder), Text(), index);
  return true;
}

QString BlogDownloadMessage(const BlogDownloadJob& job, bool stopped) {
  const int savedPages = job.pageTally.Saved();
  const int failedPages = job.checkedArticles - savedPages;
  const int savedPictures = job.pictureTally.Saved();
  const int failedPictures = job.pictureTally.Failed() + job.pictureTally.Stopped();
  const QString renamed =
      SavedUnderAnotherName(job.renamedPages, QStringLiteral("篇日志"), job.renamedPage) +
      SavedUnderAnotherName(job.renamedPictures, QStringLiteral("张图片"), job.renamedPicture);
  if (stopped)
    return QStringLiteral(
               "日志下载已停止：已保存 %1 篇日志、%2 张图片，未保存 %3 篇日志、%4 张图片")
               .arg(savedPages)
               .arg(savedPictures)
               .arg(failedPages)
               .arg(failedPictures) +
           renamed;
  QString done = QStringLiteral("日志下载完成！") + renamed;
  if (job.pageTally.Failed() > 0)
    done += QStringLiteral("\n其中 %1 篇日志未能保存%2")
                .arg(job.pageTally.Failed())
                .arg(ReasonLine(job.pageTally));
  if (job.pictureTally.Failed() > 0)
    done += QStringLiteral("\n其中 %1 张图片未能保存%2")
                .arg(job.pictureTally.Failed())
                .arg(ReasonLine(job.pictureTally));
  return done;
}

void DownloadBlogs(const BlogControls& c) {
  ReportList* blogList = c.blogList;
  const std::optional<Text> accountFolder = ConfirmedAccountFolder(c.main);
  if (!accountFolder) return;

  BlogDownloadJob job;
  FileRecord record(*accountFolder);
  job.record = &record;
  bool stopped = false;
  bool indexWritten = false;
  files::WriteResult recordSaved;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("日志"));
    job.status = &status;
    job.blogList = blogList;
    job.pictureList = c.pictureList;
    job.qq = QqNumberOf(c.main);
    job.accountFolder = *accountFolder;

    DownloadBlogPages(job);
    DownloadBlogPictures(job);
    stopped = status.Stopped();
    // Every page and picture is on disk now; the index is the last file. A stopped download
    // lists the pages it saved.
    std::vector<int> savedRows;
    for (const SavedBlogPage& page : job.pages)
      if (page.written) savedRows.push_back(page.row);
    indexWritten =
        WriteBlogIndex(*blogList, job.accountFolder, stopped ? &savedRows : nullptr, &record);
    recordSaved = record.Save();
    job.status = nullptr;
  }
  if (!indexWritten && !stopped) return;
  Desktop().ShowMessage(c.main.window,
                        BlogDownloadMessage(job, stopped) + RecordNotSaved(recordSaved));
}
