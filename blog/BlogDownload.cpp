#include "blog/BlogDownload.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <set>

#include "blog/BlogJobs.h"
#include "blog/BlogPages.h"
#include "blog/BlogPaths.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/Catalogue.h"
#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"
#include "text/Conversions.h"

namespace {

const Text kHtml = ".html";

// Whether an answer holds an article at all: both body markers, in order.
bool HasArticleBody(std::string_view answer) {
  const std::size_t start = answer.find(kBlogBodyStart);
  return start != std::string_view::npos &&
         answer.find(kBlogBodyEnd, start + kBlogBodyStart.size()) != std::string_view::npos;
}

// A checked row, as the pass takes it.
struct CheckedArticle {
  int row = 0;
  Text number;
  Text title;
  Text category;
  Text pubTime;
  Text blogId;
};

// How a page that was fetched came to be written or not, before it is written.
DownloadOutcome PageOutcome(DownloadOutcome fetched, bool hasArticle, bool hasPath) {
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
  }
  return fetched;
}

QString ReasonLine(const DownloadTally& tally) {
  const std::string reason = tally.MostCommonReason();
  return reason.empty() ? QString()
                        : QStringLiteral("，最常见的原因：%1").arg(QString::fromStdString(reason));
}

// A path below the account folder of a full one.
Text RelativeTo(const Text& accountFolder, const Text& fullPath) {
  return fullPath.substr(std::min(fullPath.size(), accountFolder.size() + 1));
}

// Writes the page once, pointing every picture of its that lies on disk at its file, with the
// article's time; counted in the page tally.
void WritePage(BlogDownloadRun& job, SavedBlogPage& page) {
  std::vector<PictureRewrite> rewrites;
  for (const std::optional<PictureRewrite>& rewrite : page.rewrites)
    if (rewrite) rewrites.push_back(*rewrite);
  const Text text = RewritePictureAddresses(page.text, rewrites);
  const files::WriteResult written = job.catalogue->Write(
      *page.path, text, {page.blogId, kinds::kPage, Text(), page.number, page.pubTime});
  page.written = written.ok;
  DownloadOutcome outcome;
  outcome.status = written ? DownloadStatus::Saved : DownloadStatus::WriteFailed;
  outcome.reason = written ? std::string() : "无法写入页面文件（" + written.reason + "）";
  job.pageTally.Add(outcome);
  if (!written) job.failures.push_back({ToUtf8(page.title), outcome.reason});
  if (written && page.renamed && job.renamedPages++ == 0) job.renamedPage = FileNameOf(*page.path);
}

// A picture of a page now lies at fullPath: the page names it from where the page lies.
void PointAt(BlogDownloadRun& job, const BlogPictureJob& picture, const Text& fullPath) {
  SavedBlogPage& page = job.pages[static_cast<std::size_t>(picture.page)];
  page.rewrites[static_cast<std::size_t>(picture.inPage)] = PictureRewrite{
      picture.address, LinkFromPage(page.relative, RelativeTo(job.accountFolder, fullPath))};
}

void PictureEnded(BlogDownloadRun& job, const BlogPictureJob& picture) {
  SavedBlogPage& page = job.pages[static_cast<std::size_t>(picture.page)];
  if (--page.pending == 0) WritePage(job, page);
}

}  // namespace

std::vector<Text> BlogPageNamesOf(const std::vector<BlogRow>& rows, ArchivePlanner& planner,
                                  std::vector<bool>* numbered) {
  std::vector<Text> names;
  std::vector<WantedFile> wanted;
  std::vector<std::size_t> rowOf;
  std::vector<BlogPageKey> keys;
  for (const BlogRow& row : rows) keys.push_back({row.number, row.title, row.category});
  // The first run's names: a row of a lower number keeps a name two rows give.
  names = BlogPageNames(keys);
  if (numbered) numbered->assign(names.size(), false);
  const Text& accountFolder = planner.Folder();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Text relative = BlogPageRelativePath(keys[r].category, keys[r].title, keys[r].number);
    const std::optional<Text> full = files::SafeJoin(accountFolder, relative);
    if (!full) continue;  // no page can lie there: the row keeps the name it would have
    wanted.push_back({rows[r].blogId,
                      kinds::kPage,
                      Text(),
                      full->substr(0, full->size() - kHtml.size()),
                      {kHtml},
                      true});
    rowOf.push_back(r);
  }
  // Rows ask in the order of their numbers, which a sort of the list does not change.
  std::vector<std::size_t> order(wanted.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return TextToInteger(keys[rowOf[a]].number) < TextToInteger(keys[rowOf[b]].number);
  });
  const std::vector<PlannedFile> plans = planner.Plan(wanted, order);
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const Text full = plans[i].inPlace || plans[i].keep ? plans[i].path : plans[i].base + kHtml;
    names[rowOf[i]] = RelativeTo(accountFolder, full);
    if (numbered) (*numbered)[rowOf[i]] = plans[i].renamed;
  }
  return names;
}

void DownloadBlogPages(BlogDownloadRun& job) {
  job.PictureCount = 0;
  job.pages.clear();
  job.pictures.clear();

  const int rowCount = static_cast<int>(job.rows.size());
  std::vector<CheckedArticle> articles;
  for (int r = 0; r < rowCount; ++r) {
    if (job.checked[static_cast<std::size_t>(r)] != 1) continue;
    const BlogRow& row = job.rows[static_cast<std::size_t>(r)];
    articles.push_back({r, row.number, row.title, row.category, row.pubTime, row.blogId});
  }
  job.checkedArticles = static_cast<int>(articles.size());
  // A picture file of a checked article stays that article's, even when an article before it
  // shows the same picture.
  std::set<Text> owners;
  for (const CheckedArticle& a : articles) owners.insert(a.blogId);
  job.planner->Reserve(std::move(owners));
  // Every page is known before the pictures are asked for: the pages keep their pictures apart.
  job.pages.reserve(articles.size());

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
      fetches.push_back(Downloads().Submit(PageRequest(addressOf(articles[submitted])), job.stop));
  };

  job.setWhat(QStringLiteral("日志"));
  int nextRow = 0;
  for (std::size_t i = 0; i < articles.size(); ++i) {
    if (job.stop->Stopped()) break;
    const CheckedArticle& a = articles[i];
    submitUpTo(i + ahead);
    // The rows before this one were visited and passed over.
    if (nextRow <= a.row) job.rowReached(nextRow = a.row);
    ++nextRow;

    DownloadFuture fetch = fetches.front();
    fetches.pop_front();
    const DownloadOutcome fetched = fetch.result();
    if (fetched.status == DownloadStatus::Stopped) break;
    const Text answer = PageTextOf(fetched);
    const bool hasArticle = HasArticleBody(answer);
    Text body = CutArticleBody(answer);

    SavedBlogPage page;
    page.row = a.row;
    page.number = a.number;
    page.title = a.title;
    page.blogId = a.blogId;
    page.pubTime = a.pubTime;
    page.relative = job.pageNames[static_cast<std::size_t>(a.row)];
    page.path = BlogPageFile(job.accountFolder, page.relative);
    page.renamed = job.pageNumbered[static_cast<std::size_t>(a.row)];
    const int pageIndex = static_cast<int>(job.pages.size());

    const std::vector<Text> addresses = PictureAddresses(body);
    const int matches = static_cast<int>(addresses.size());
    page.rewrites.resize(addresses.size());
    // An answer without the article (failed, cut, an error page, a throttling notice) is no
    // page: nothing is written over a page saved before, and the row is told as not saved.
    const bool writes = page.path && hasArticle;
    std::vector<BlogPictureRow> listed;
    listed.reserve(addresses.size());
    for (const Text& address : addresses) {
      BlogPictureJob picture;
      picture.page = pageIndex;
      picture.inPage = static_cast<int>(&address - addresses.data());
      picture.address = address;
      // The index runs over the whole picture list.
      const int index = static_cast<int>(job.pictures.size());
      listed.push_back({a.number, a.title, a.category, picture.address});
      const std::optional<Text> stem =
          files::SafeJoin(job.accountFolder, InCategory(a.category, PictureStem(a.title, index)));
      if (writes && stem) {
        picture.wantedStem = *stem;
        picture.plan = job.planner->PlanOne(
            {address, kinds::kPicture, a.blogId, *stem, {Text(".GIF"), Text(".jpg")}});
      }
      job.pictures.push_back(std::move(picture));
    }
    job.PictureCount += matches;
    if (!listed.empty()) job.picturesListed(listed);
    job.planner->Release(a.blogId);

    page.text = BuildBlogPage(a.title, body, SavedPageIndexLink(FolderOfRelative(page.relative)));
    if (writes) {
      if (auto folder = BlogCategoryFolder(job.accountFolder, a.category))
        files::CreateFolder(*folder);
    } else {
      const DownloadOutcome outcome = PageOutcome(fetched, hasArticle, page.path.has_value());
      const int failedBefore = job.pageTally.Failed();
      job.pageTally.Add(outcome);
      if (job.pageTally.Failed() > failedBefore)
        job.failures.push_back({ToUtf8(a.title), outcome.reason});
    }
    job.pages.push_back(std::move(page));
    SavedBlogPage& saved = job.pages.back();

    // This article's pictures go to the engine now, behind the pages already asked for; those
    // the catalogue holds are pointed at where they lie.
    for (int k = job.PictureCount - matches; k < job.PictureCount; ++k) {
      BlogPictureJob& picture = job.pictures[static_cast<std::size_t>(k)];
      if (!writes || picture.wantedStem.empty()) {
        picture.outcome = DownloadFuture::Ready(
            DownloadOutcome::Refused(!hasArticle ? "日志页面没有保存" : "保存路径无效"));
        continue;
      }
      if (picture.plan.keep) {
        PointAt(job, picture, picture.plan.path);
        picture.outcome = DownloadFuture::Ready(DownloadOutcome::Kept(picture.plan.path));
        continue;
      }
      ++saved.pending;
      DownloadRequest request;
      request.address = picture.address;
      request.target = FetchTarget(picture.plan, Text(".jpg"));
      // Named GIF or jpg after its first bytes; one restored in place keeps its own name.
      request.placeLater = PlaceLaterAsPlanned(
          *job.catalogue, picture.plan,
          {picture.address, kinds::kPicture, a.blogId, a.number, a.pubTime},
          [](std::string_view head) { return "." + Text(PictureExtension(head)); });
      picture.outcome = Downloads().Submit(std::move(request), job.stop);
    }
    if (writes && saved.pending == 0) WritePage(job, saved);
    job.progress(static_cast<int>(i) + 1, static_cast<int>(articles.size()));
  }
  // Pages asked for ahead and not taken end at once: the job has stopped.
  for (DownloadFuture& fetch : fetches) fetch.waitForFinished();
  if (!job.stop->Stopped() && nextRow < rowCount) job.rowReached(rowCount - 1);
}

void DownloadBlogPictures(BlogDownloadRun& job) {
  std::vector<DownloadFuture> outcomes;
  outcomes.reserve(job.pictures.size());
  for (const BlogPictureJob& picture : job.pictures) outcomes.push_back(picture.outcome);

  job.setWhat(QStringLiteral("图片"));
  const int total = static_cast<int>(outcomes.size());
  int finished = 0;  // what a stop cancelled is no progress
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    const DownloadOutcome& outcome = outcomes[k].result();
    const int failedBefore = job.pictureTally.Failed();
    job.pictureTally.Add(outcome);
    if (job.pictureTally.Failed() > failedBefore)
      job.failures.push_back({ToUtf8(job.pictures[k].address), outcome.reason});
    [&] {
      job.pictureReached(static_cast<int>(k));
      const BlogPictureJob& picture = job.pictures[k];
      const bool fetched = !picture.plan.keep && !picture.wantedStem.empty() &&
                           outcome.status != DownloadStatus::RefusedPath;
      if (!fetched) return;
      // A picture not saved keeps its address in the page, which then still shows it from
      // the web; its file of an earlier run, if any, is still pointed at.
      if (outcome.status == DownloadStatus::Saved) {
        PointAt(job, picture, outcome.savedPath);
        if (picture.plan.renamed && !outcome.savedPath.starts_with(picture.wantedStem + ".") &&
            job.renamedPictures++ == 0)
          job.renamedPicture = FileNameOf(outcome.savedPath);
      } else if (picture.plan.inPlace && files::FactsOf(picture.plan.path)) {
        PointAt(job, picture, picture.plan.path);
      }
      PictureEnded(job, picture);
    }();
    if (outcome.status != DownloadStatus::Stopped) job.progress(++finished, total);
  }
}

files::WriteResult WriteBlogIndex(const std::vector<BlogRow>& rows,
                                  const std::vector<char>& checked, Catalogue& catalogue,
                                  const std::vector<Text>& pageNames, bool onlyOnDisk) {
  Text indexRows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (checked[r] != 1) continue;
    // A row whose page is not on disk (never saved, or its title cannot name a file here) is
    // listed without a link: every link of the index reaches its page.
    const std::optional<Text> page = files::SafeJoin(catalogue.Folder(), pageNames[r]);
    const bool onDisk = page && !pageNames[r].empty() && files::FactsOf(*page).has_value();
    if (onlyOnDisk && !onDisk) continue;
    indexRows += BlogIndexRow(rows[r].number, rows[r].title, rows[r].category, rows[r].pubTime,
                              onDisk ? pageNames[r] : Text());
  }
  return catalogue.Write(BlogIndexPath(catalogue.Folder()), BuildBlogIndex(indexRows),
                         {Text(), kinds::kIndex, {}, {}, {}});
}

QString BlogDownloadMessage(const BlogDownloadRun& job, bool stopped) {
  const int savedPages = job.pageTally.Saved();
  const int failedPages = job.checkedArticles - savedPages;
  const int savedPictures = job.pictureTally.Saved() + job.pictureTally.AlreadyThere();
  const int failedPictures = job.pictureTally.Failed() + job.pictureTally.Stopped();
  const QString renamed = QString::fromStdString(
      SavedUnderAnotherName(job.renamedPages, "篇日志", job.renamedPage) +
      SavedUnderAnotherName(job.renamedPictures, "张图片", job.renamedPicture));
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

BlogDownloadJob::BlogDownloadJob(Text qq, Text accountFolder, std::vector<BlogRow> rows,
                                 std::vector<char> checked)
    : Job(QStringLiteral("日志")),
      qq_(std::move(qq)),
      accountFolder_(std::move(accountFolder)),
      rows_(std::move(rows)),
      checked_(std::move(checked)) {
  qRegisterMetaType<std::vector<BlogPictureRow>>();
  if (checked_.empty()) checked_.assign(rows_.size(), 1);
}

void BlogDownloadJob::Work() {
  // Opening the catalogue settles what an earlier run left (a kill, a stop, the user's changes).
  Catalogue catalogue(accountFolder_);
  ArchivePlanner planner(catalogue);
  BlogDownloadRun run;
  run.stop = Stop();
  run.progress = [this](int done, int total) { Report(done, total); };
  run.setWhat = [this](const QString& what) { SetWhat(what); };
  run.rowReached = [this](int row) { emit RowReached(row); };
  run.picturesListed = [this](const std::vector<BlogPictureRow>& pictures) {
    emit PicturesListed(pictures);
  };
  run.pictureReached = [this](int picture) { emit PictureReached(picture); };
  run.rows = rows_;
  run.checked = checked_;
  run.qq = qq_;
  run.accountFolder = accountFolder_;
  run.catalogue = &catalogue;
  run.planner = &planner;
  run.pageNames = BlogPageNamesOf(rows_, planner, &run.pageNumbered);

  DownloadBlogPages(run);
  DownloadBlogPictures(run);
  const bool stopped = Stopped();
  // Every page and picture is on disk now; the index is the last file, and links every page on
  // disk, saved by this run or an earlier one. A stopped download lists only those.
  const files::WriteResult index =
      WriteBlogIndex(rows_, checked_, catalogue, run.pageNames, stopped);
  // Pictures of the downloaded articles that their pages no longer show stay where they are.
  std::set<Text> articles;
  for (const SavedBlogPage& page : run.pages)
    if (page.written) articles.insert(page.blogId);
  const int keptUnlisted =
      articles.empty() ? 0
                       : static_cast<int>(planner.NotAskedFor(kinds::kPicture, articles).size());
  const files::WriteResult finished = catalogue.Finish();

  std::string notes =
      KeptNoLongerListed(keptUnlisted, "张图片") + CatalogueNotes(catalogue.Check());
  if (!index) {
    notes +=
        "\n目录.html 未能写入：" + ShownPath(BlogIndexPath(accountFolder_)) + "：" + index.reason;
  }
  notes += CatalogueNotSaved(finished);
  SetMessage(BlogDownloadMessage(run, stopped) + QString::fromStdString(notes));

  AddSaved(run.pageTally.Saved());
  failedPages_ = run.checkedArticles - run.pageTally.Saved();
  savedPictures_ = run.pictureTally.Saved() + run.pictureTally.AlreadyThere();
  failedPictures_ = run.pictureTally.Failed() + run.pictureTally.Stopped();
  for (auto& [what, reason] : run.failures) AddFailure(std::move(what), std::move(reason));
  if (!index) AddFailure(ToUtf8(BlogIndexPath(accountFolder_)), index.reason);
}
