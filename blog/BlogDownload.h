#pragma once
// The blog download as DownloadBlogs (blog/BlogHandlers.h) runs it: the page pass, the picture
// pass and the index page. Everything here runs on the user-interface thread; the requests go to
// the download engine's pool (net/DownloadPool.h), whose workers get their address and
// target paths when they are submitted and touch no widget.

#include <QFuture>
#include <optional>
#include <vector>

#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "text/Text.h"

class DownloadPool;
class QStatusBar;
class ReportList;

// A page as the page pass wrote it, kept for the picture pass's rewrite.
struct SavedBlogPage {
  std::optional<Text> path;  // nothing when the title or category would leave the account folder
  bool written = false;
  Text text;
  Text title;
};

// One row of the picture list and its download.
struct BlogPictureJob {
  int page = 0;  // index into BlogDownloadJob::pages
  Text address;
  Text title;
  QFuture<DownloadOutcome> outcome;  // RefusedPath when no path for it stays in the account folder
};

// What the three steps of one download share. DownloadBlogs fills the first fields; `pool` must
// outlive the job (its workers hold the futures below).
struct BlogDownloadJob {
  QStatusBar* statusBar = nullptr;
  ReportList* blogList = nullptr;
  ReportList* pictureList = nullptr;
  DownloadPool* pool = nullptr;
  Text qq;
  Text accountFolder;
  int PictureCount = 0;
  std::vector<SavedBlogPage> pages;
  std::vector<BlogPictureJob> pictures;  // row k of the picture list is pictures[k]
  int failedPictures = 0;
  int failedPages = 0;  // checked articles whose page is not on disk
};

// Fetches every checked article (a few ahead of the one being processed), writes its page,
// lists its pictures in the picture list and submits their downloads. Counts the pages that could
// not be written in job.failedPages.
void DownloadBlogPages(BlogDownloadJob& job);
// Waits for every picture, then points each page file at its saved pictures and writes it once:
// where two rows gave one page name, the file holds the page written last, rewritten to its
// own pictures. Counts the pictures that were not saved in job.failedPictures.
void DownloadBlogPictures(BlogDownloadJob& job);
// Writes 目录.html for the checked rows of the blog list; whether the file was written.
bool WriteBlogIndex(const ReportList& blogList, const Text& accountFolder);
