#pragma once
// The album tab's jobs, without windows: the album listing (every album, then every album's
// photos), the listing of one album's photos, and the photo download. Each takes its inputs as
// values and hands its rows over by signal as they come; the window's models show them.

#include <QMetaType>
#include <vector>

#include "album/AlbumCatalogue.h"
#include "jobs/Job.h"
#include "jobs/JobResults.h"
#include "jobs/ListingJob.h"
#include "text/Text.h"

Q_DECLARE_METATYPE(std::vector<AlbumRow>)
Q_DECLARE_METATYPE(std::vector<PhotoRow>)

// Every album of the account and then the photos of each, the photo lists asked for several at a
// time and taken in album order, so the rows come out as one request after the other would give
// them. Ends with the listing's message: the numbers of albums and photos. Saved() is the number of
// albums.
class AlbumListJob : public ListingJob, public JobResults {
  Q_OBJECT

 public:
  // qq as typed: nothing is trimmed or escaped.
  explicit AlbumListJob(Text qq);

  int Albums() const { return albums_; }
  long long Photos() const { return photos_; }

 signals:
  // The album rows, once the album list is cut.
  void AlbumsListed(const std::vector<AlbumRow>& rows);
  // The album whose photos come next (the list's current row follows it).
  void AlbumReached(int row);
  // The photos of one album, in order.
  void PhotosListed(const std::vector<PhotoRow>& rows);

 protected:
  void Work() override;

 private:
  Text qq_;
  int albums_ = 0;
  long long photos_ = 0;
};

// The photos of one album: the album row the user double-clicked (an empty id and name when there
// was none), for the QQ number as typed.
class AlbumPhotosJob : public ListingJob {
  Q_OBJECT

 public:
  AlbumPhotosJob(Text qq, Text albumId, Text albumName);

  long long Photos() const { return photos_; }

 signals:
  void PhotosListed(const std::vector<PhotoRow>& rows);

 protected:
  void Work() override;

 private:
  Text qq_;
  Text albumId_;
  Text albumName_;
  long long photos_ = 0;
};

// Every listed photo saved as AccountFolder\album\name+number.jpg through the account's catalogue
// (album/PhotoDownload.cpp tells what a re-run keeps), then 相册目录.html. Ends with the message
// of the download. Saved() is the number of photos saved now or kept from before.
class PhotoDownloadJob : public Job, public JobResults {
  Q_OBJECT

 public:
  // accountFolder exists and can be written (the window has checked it).
  PhotoDownloadJob(Text qq, Text accountFolder, std::vector<PhotoRow> rows);

 signals:
  // The row whose photo has ended (the list's current row follows the photos as they end).
  void RowReached(int row);

 protected:
  void Work() override;

 private:
  Text qq_;
  Text accountFolder_;
  std::vector<PhotoRow> rows_;
};
