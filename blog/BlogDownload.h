#pragma once
// The blog download as BlogDownloadJob (blog/BlogJobs.h) runs it: the page pass, the picture pass
// and the index page. Everything here runs on the job's thread; the requests go to the download
// engine (net/Engine.h), whose workers get their address and the plan of their file when they
// are submitted. Every page, picture and the index is entered in the account's catalogue as it
// lands.
//
// What a re-run keeps: a page is replaced where the catalogue holds it for its article; a picture
// the catalogue holds whole is not fetched again; a new article or picture whose name is taken
// gets a numbered one. A page is written once, when its pictures are known, and links every
// picture of its that lies on disk, saved now or before; so a stop or a failure never leaves a
// page worse than it was.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "blog/BlogCatalogue.h"
#include "blog/BlogPages.h"
#include "jobs/ArchivePlan.h"
#include "net/Download.h"
#include "net/Engine.h"
#include "net/StopSignal.h"
#include "text/Text.h"

class Catalogue;

// A checked article as the page pass takes it, and its page once fetched.
struct SavedBlogPage {
  int row = 0;  // its row in the blog list
  Text number;
  Text title;
  Text blogId;
  Text pubTime;              // the row's publish time, the time its files get
  Text relative;             // its page below the account folder
  std::optional<Text> path;  // nothing when the title or category would leave the account folder
  bool renamed = false;      // under a numbered name: another file has the name of its own
  Text text;                 // the page before its pictures are pointed at their files
  int pending = 0;           // pictures not yet ended
  std::vector<std::optional<PictureRewrite>> rewrites;  // one per picture of the page, in order
  bool written = false;
};

// One row of the picture list and its download.
struct BlogPictureJob {
  int page = 0;    // index into BlogDownloadRun::pages
  int inPage = 0;  // its place among the page's pictures
  Text address;
  Text wantedStem;  // the name a first run gives it, without extension (full path)
  PlannedFile plan;
  DownloadFuture outcome;  // RefusedPath when no path for it stays in the account folder
};

// What the three steps of one download share. The job fills the first fields.
struct BlogDownloadRun {
  StopHandle stop;  // the job's stop
  // The job's reports: progress (done of total), the name of its items, the blog list's row
  // being processed, a page's pictures listed, the picture (index among all listed) ended.
  std::function<void(int done, int total)> progress;
  std::function<void(const QString& what)> setWhat;
  std::function<void(int row)> rowReached;
  std::function<void(const std::vector<BlogPictureRow>& pictures)> picturesListed;
  std::function<void(int picture)> pictureReached;
  std::vector<BlogRow> rows;  // the blog list's rows in its order
  std::vector<char> checked;  // their marks: 1 downloads the row
  Text qq;
  Text accountFolder;
  Catalogue* catalogue = nullptr;  // enters every page, picture and the index
  ArchivePlanner* planner = nullptr;
  std::vector<Text> pageNames;  // of every row (BlogPageNamesOf)
  std::vector<bool> pageNumbered;
  int PictureCount = 0;
  std::vector<SavedBlogPage> pages;
  std::vector<BlogPictureJob> pictures;  // picture k listed is pictures[k]
  int checkedArticles = 0;
  DownloadTally pageTally;     // one per checked article: fetched and written, or why not
  DownloadTally pictureTally;  // one per picture row
  // Saved under a numbered name, and the file name of the first of each.
  int renamedPages = 0;
  int renamedPictures = 0;
  Text renamedPage;
  Text renamedPicture;
  // Each page and picture not saved, with its reason (UTF-8).
  std::vector<std::pair<std::string, std::string>> failures;
};

// The page of every row below the account folder, in row order: where the
// catalogue holds the row's article, or the name a first run gives it (BlogPageNames), numbered
// when another file has it. The download, the text export and the e-books all find each row's
// own page through it.
// `numbered`, when given, tells of each row whether its page gets a numbered name now because
// another file has the first-run one.
std::vector<Text> BlogPageNamesOf(const std::vector<BlogRow>& rows, ArchivePlanner& planner,
                                  std::vector<bool>* numbered = nullptr);

// Fetches every checked article (several ahead of the one being processed), lists its pictures
// and submits the downloads of those the catalogue does not hold; a page
// whose pictures are all known is written at once. Ends early when the job is stopped.
void DownloadBlogPages(BlogDownloadRun& job);
// Waits for every picture; each page is written as soon as its last picture has ended, pointing
// at every picture of its on disk.
void DownloadBlogPictures(BlogDownloadRun& job);
// Writes 目录.html for the checked rows, each linking its page when the page lies
// on disk (saved now or before), or with onlyOnDisk (a stopped download) only the rows whose page
// lies on disk; the failure, if it could not be written.
files::WriteResult WriteBlogIndex(const std::vector<BlogRow>& rows,
                                  const std::vector<char>& checked, Catalogue& catalogue,
                                  const std::vector<Text>& pageNames, bool onlyOnDisk = false);
// The closing message of a download.
QString BlogDownloadMessage(const BlogDownloadRun& job, bool stopped);
