#include "video/VideoJobs.h"

#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"
#include "text/Conversions.h"
#include "video/CacheScan.h"

namespace {

QString Gbk(const Text& text) { return QString::fromStdString(ToUtf8(text)); }

}  // namespace

// A failed title page is told as a failure to read the articles; a stop as one of the videos.
VideoListJob::VideoListJob(Text qq)
    : ListingJob(QStringLiteral("读取文章列表…"), QStringLiteral("文章"),
                 QStringLiteral("个视频")),
      qq_(std::move(qq)) {
  qRegisterMetaType<std::vector<TitleRow>>();
  qRegisterMetaType<std::vector<VideoRow>>();
}

void VideoListJob::Work() {
  const ServiceHosts hosts = Hosts();

  // Title pass.
  std::vector<TitleRow> titles;
  long long lastNumber = 0;  // the number of the last title row listed
  std::vector<TitleRow> before;
  for (long long page = 1; page <= kMaxTitlePages && !StoppedEarly(); ++page) {
    Show(QStringLiteral("读取文章列表：第 %1 页").arg(page));
    std::vector<TitleRow> rows = CutTitleRows(
        Fetch(hosts.blog +
              TitleListRequestPath(qq_, page, hosts.styleHost, hosts.imageHost, hosts.blogHost)),
        page);
    if (page > 1 && RepeatsPage(rows, before)) break;
    if (!rows.empty()) {
      lastNumber = TextToInteger(rows.back().number);
      titles.insert(titles.end(), rows.begin(), rows.end());
      emit TitlesListed(rows);
    }
    if (static_cast<int>(rows.size()) < kTitlesPerPage) break;
    before = std::move(rows);
  }

  // Video pass: the articles of title rows 1 to the last row's number, as the rows stand (a row
  // that is not there gives an empty identifier and title, as an empty cell would).
  const auto titleRow = [&titles](long long k) -> const TitleRow* {
    return k < static_cast<long long>(titles.size()) ? &titles[static_cast<std::size_t>(k)]
                                                     : nullptr;
  };
  std::vector<Text> addresses;
  for (long long k = 0; k < lastNumber; ++k) {
    const TitleRow* row = titleRow(k);
    addresses.push_back(hosts.blog + ArticleRequestPath(qq_, row ? row->blogId : Text()));
  }
  long long running = 1;
  if (!StoppedEarly()) {
    SetWhat(QStringLiteral("查找视频"));
    FetchInOrder(addresses, [&](std::size_t k, const Text& answer) {
      const int current = static_cast<int>(k);
      emit ArticleReached(current);
      Report(current + 1, static_cast<int>(lastNumber));
      const TitleRow* row = titleRow(current);
      std::vector<VideoRow> found;
      for (const Text& address : CutVideoAddresses(answer))
        found.push_back({NumberToText(running++), row ? row->title : Text(), address});
      if (!found.empty()) emit VideosListed(found);
    });
  }
  videos_ = running - 1;
  AddSaved(static_cast<int>(titles.size()));
  if (Failed() > 0) AddFailure("视频列表", FirstFailure());

  if (StoppedEarly())
    SetMessage(ListingStoppedMessage(QStringLiteral("视频"),
                                     QStringLiteral("已找到 %1 个视频").arg(videos_)));
  else
    Conclude(videos_, QString(), QString(), Gbk(VideoCountMessage(videos_)));
}

VideoSaveJob::VideoSaveJob(CachedVideoCopy copy)
    : Job(QStringLiteral("视频")), copy_(std::move(copy)) {}

void VideoSaveJob::Work() {
  const CachedVideoCopy& c = copy_;
  files::CreateFolder(VideoFolderOf(c.accountFolder));
  bool saved = false;
  Text copy;
  Text wanted;
  std::string notes;
  const std::optional<Text> target =
      c.source.empty() ? std::nullopt
                       : CopyPath(c.accountFolder, c.title, c.number, c.displayName);
  // A file still arriving would give a truncated copy reported as a success.
  if (target && !c.stillArriving) {
    Catalogue catalogue(c.accountFolder);
    ArchivePlanner planner(catalogue);
    // Where the copy comes from: the video's address, or the cached file when there is none.
    const Text from = c.address.empty() ? c.source : c.address;
    const Text extension = CopyExtension(c.displayName);
    wanted = *target;
    // The same video saved again replaces its copy; another video whose copy would take a name
    // that holds a different one gets a numbered name.
    const PlannedFile plan = planner.PlanOne(
        {from, kinds::kVideo, Text(), wanted.substr(0, wanted.size() - extension.size()),
         {extension}, true});
    const Placement placed = CopyIntoArchive(catalogue, plan, extension, c.source,
                                             {from, kinds::kVideo, Text(), c.number, Text()});
    saved = placed.result.ok;
    copy = placed.path;
    notes = CatalogueNotes(catalogue.Check()) + CatalogueNotSaved(catalogue.Finish());
  }
  const Text message = !saved           ? SaveFailedMessage()
                       : copy == wanted ? SavedMessage()
                                        : SavedAsMessage(FileNameOf(copy));
  SetMessage(Gbk(message) + QString::fromStdString(notes));
}
