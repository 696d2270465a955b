#pragma once
// The blog download as DownloadBlogs (blog/BlogHandlers.h) runs it: the page pass, the picture
// pass and the index page. Everything here runs on the user-interface thread; the requests go to
// the download engine (net/Engine.h), whose workers get their address and target paths when they
// are submitted and touch no widget. A stop of the job ends the page pass; the pictures asked for
// end at once, and the index lists the pages that were saved.

#include <optional>
#include <vector>

#include "net/Download.h"
#include "net/Engine.h"
#include "text/Text.h"

class FileRecord;
class JobStatus;
class ReportList;

// A page as the page pass wrote it, kept for the picture pass's rewrite.
struct SavedBlogPage {
  int row = 0;               // its row in the blog list
  std::optional<Text> path;  // nothing when the title or category would leave the account folder
  bool written = false;
  bool renamed = false;  // saved under a numbered name: another row has the name of its own
  Text text;
  Text title;
  Text address;  // the article's request
  Text pubTime;  // the row's publish time, the time its files get
};

// One row of the picture list and its download.
struct BlogPictureJob {
  int page = 0;  // index into BlogDownloadJob::pages
  Text address;
  Text localStem;        // the file's name before its extension: title + index, numbered if need be
  bool renamed = false;  // numbered: another picture of the download has the name of its own
  DownloadFuture outcome;  // RefusedPath when no path for it stays in the account folder
};

// What the three steps of one download share. DownloadBlogs fills the first fields.
struct BlogDownloadJob {
  JobStatus* status = nullptr;  // the job's progress and stop
  ReportList* blogList = nullptr;
  ReportList* pictureList = nullptr;
  Text qq;
  Text accountFolder;
  FileRecord* record = nullptr;  // enters every page, picture and the index
  int PictureCount = 0;
  std::vector<SavedBlogPage> pages;
  std::vector<BlogPictureJob> pictures;  // row k of the picture list is pictures[k]
  int checkedArticles = 0;
  DownloadTally pageTally;     // one per checked article: fetched and written, or why not
  DownloadTally pictureTally;  // one per picture row
  // Saved under a numbered name, and the file name of the first of each.
  int renamedPages = 0;
  int renamedPictures = 0;
  Text renamedPage;
  Text renamedPicture;
};

// The page of every row of the blog list (BlogPageNames), in row order.
std::vector<Text> BlogPageNamesOf(const ReportList& blogList);

// Fetches every checked article (several ahead of the one being processed), writes its page,
// lists its pictures in the picture list and submits their downloads; ends early when the job is
// stopped.
void DownloadBlogPages(BlogDownloadJob& job);
// Waits for every picture, then points each page file at its saved pictures and writes it once,
// and gives the pages and pictures their article's publish time.
void DownloadBlogPictures(BlogDownloadJob& job);
// Writes 目录.html for the checked rows of the blog list (only the rows `include` takes, when
// given), entered in `record` when given; whether the file was written.
bool WriteBlogIndex(const ReportList& blogList, const Text& accountFolder,
                    const std::vector<int>* include = nullptr, FileRecord* record = nullptr);
// The closing message of a download.
QString BlogDownloadMessage(const BlogDownloadJob& job, bool stopped);
