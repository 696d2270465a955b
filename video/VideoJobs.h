#pragma once
// The video tab's jobs, without windows: the video listing (the title pass, then the players of
// every listed article) and the save of a cached video into the account folder. Each takes its
// inputs as values; the listing hands its rows over by signal as they come, the window's models
// show them.

#include <QMetaType>
#include <vector>

#include "jobs/Job.h"
#include "jobs/JobResults.h"
#include "jobs/ListingJob.h"
#include "text/Text.h"
#include "video/VideoDiscovery.h"

Q_DECLARE_METATYPE(std::vector<TitleRow>)
Q_DECLARE_METATYPE(std::vector<VideoRow>)

// The title list page by page, until a page holds fewer than 15 entries, repeats the page before
// it (a service that answers the same entries whatever the offset) or the page cap is reached;
// then every listed article, asked for several at a time and taken in row order, so that the
// players are numbered over all of them as one request after the other would number them. Ends
// with the listing's message: the number of videos. Saved() is the number of titles listed.
class VideoListJob : public ListingJob, public JobResults {
  Q_OBJECT

 public:
  // qq as typed: nothing is trimmed or escaped.
  explicit VideoListJob(Text qq);

  long long Videos() const { return videos_; }

 signals:
  // The title rows of one title-list page.
  void TitlesListed(const std::vector<TitleRow>& rows);
  // The title row whose article is searched now (the title list's current row follows it).
  void ArticleReached(int row);
  // The players of one article, in page order.
  void VideosListed(const std::vector<VideoRow>& rows);

 protected:
  void Work() override;

 private:
  Text qq_;
  long long videos_ = 0;
};

// What the save of a cached video copies, and where to.
struct CachedVideoCopy {
  Text accountFolder;  // the copy goes to its 视频 folder
  Text title;          // the article's title: the copy's name
  Text address;        // the video's address: where the copy comes from, for the catalogue
  Text source;         // the cached file; empty when no listed file was chosen
  Text displayName;    // the chosen file as the window lists it: gives the extension
  Text number;         // CopyNumber of the chosen item
  bool stillArriving = false;  // the player is still writing the cached file
};

// Copies a cached video into AccountFolder\视频 through the account's catalogue: the same video
// saved again replaces its copy; another video whose copy would take a name that holds a
// different one gets a numbered name. Ends with the message of the save ("下载成功", or why it
// failed).
class VideoSaveJob : public Job {
  Q_OBJECT

 public:
  explicit VideoSaveJob(CachedVideoCopy copy);

 protected:
  void Work() override;

 private:
  CachedVideoCopy copy_;
};
