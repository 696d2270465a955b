#pragma once
// The blog tab's jobs, without windows: the article listing, the download of pages and pictures,
// the plain-text export and the e-books. Each takes its inputs as values (the rows in the list's
// order) and hands over what the window shows by signal as it goes; the window's models show it.
// Once a job has ended, Message() holds its closing message and Saved() and Failures()
// (jobs/JobResults.h) what became of its items, for a caller without a window.

#include <QMetaType>
#include <vector>

#include "blog/BlogCatalogue.h"
#include "jobs/Job.h"
#include "jobs/JobResults.h"
#include "jobs/ListingJob.h"
#include "text/Text.h"

class Catalogue;

Q_DECLARE_METATYPE(std::vector<BlogRow>)
Q_DECLARE_METATYPE(std::vector<BlogPictureRow>)

// Every article of the account: the count request, then the list of that many summaries, cut
// into rows. Ends with the listing's message: the number of articles, none, stopped or failed.
// Saved() is the number of rows listed.
class BlogListJob : public ListingJob, public JobResults {
  Q_OBJECT

 public:
  // qq as typed: nothing is trimmed or escaped.
  explicit BlogListJob(Text qq);

  // The rows listed, in the answer's order (once ended).
  const std::vector<BlogRow>& Rows() const { return rows_; }

 signals:
  // The rows, once the list answer is cut.
  void RowsListed(const std::vector<BlogRow>& rows);

 protected:
  void Work() override;

 private:
  Text qq_;
  std::vector<BlogRow> rows_;
};

// The page of every checked row saved below the account folder with its pictures, and 目录.html
// of the checked rows, through the account's catalogue (blog/BlogDownload.h tells what a re-run
// keeps). Ends with the download's message. Saved() is the number of pages saved.
class BlogDownloadJob : public Job, public JobResults {
  Q_OBJECT

 public:
  // accountFolder exists and can be written (the window has checked it). `rows` are the list's
  // rows in its order; `checked` their marks (1 downloads the row), every row when empty. The
  // unchecked rows still name the pages: a name two rows give goes to the lower number.
  BlogDownloadJob(Text qq, Text accountFolder, std::vector<BlogRow> rows,
                  std::vector<char> checked = {});

  int SavedPages() const { return Saved(); }
  // Pages of checked rows that were not saved: failed, or not reached before a stop.
  int FailedPages() const { return failedPages_; }
  // Pictures saved now or kept from before, and those not saved.
  int SavedPictures() const { return savedPictures_; }
  int FailedPictures() const { return failedPictures_; }

 signals:
  // The row whose page is being processed (the blog list's current row follows).
  void RowReached(int row);
  // The pictures of one page, as it is taken apart.
  void PicturesListed(const std::vector<BlogPictureRow>& pictures);
  // The picture (its index among all listed) that has ended.
  void PictureReached(int picture);

 protected:
  void Work() override;

 private:
  Text qq_;
  Text accountFolder_;
  std::vector<BlogRow> rows_;
  std::vector<char> checked_;
  int failedPages_ = 0;
  int savedPictures_ = 0;
  int failedPictures_ = 0;
};

// The visible text of every row's saved page (checked or not) written to
// txt\category\title + number + ".txt" as GBK with CR LF line breaks, read from the page's bytes
// as a browser reads them (html/InnerText.h). Ends with the export's message. Saved() is the
// number of text files written; a row without a page and a file not written are failures.
class TextExportJob : public Job, public JobResults {
  Q_OBJECT

 public:
  // accountFolder exists (the window has checked it).
  TextExportJob(Text accountFolder, std::vector<BlogRow> rows);

  int RowsWithoutPage() const { return withoutPage_; }
  int Unwritten() const { return unwritten_; }

 signals:
  // The row being converted (the blog list's current row follows).
  void RowReached(int row);

 protected:
  void Work() override;

 private:
  Text accountFolder_;
  std::vector<BlogRow> rows_;
  int withoutPage_ = 0;
  int unwritten_ = 0;
};

// The CHM e-book of every row (blog/ChmCompiler.h) and the EPUB of the same pages beside it:
// the start page in the rows' order, the contents by category, the keyword index by publish
// time, both books named after the account's nickname. The project's files go once the compiler
// has ended. Ends with the e-books' message. Saved() is the number of books made; a book not made
// is a failure.
class EbookJob : public Job, public JobResults {
  Q_OBJECT

 public:
  // accountFolder exists (the window has checked it); `rows` in the list's order.
  EbookJob(Text qq, Text accountFolder, std::vector<BlogRow> rows);

  // Rows whose page was not downloaded, which the books lack.
  int MissingPages() const { return missingPages_; }
  // Whether the build came as far as ordering the rows by category and by time, as the window's
  // list is then ordered too.
  bool Sorted() const { return sorted_; }

 protected:
  void Work() override;

 private:
  QString Build(Catalogue& catalogue);

  Text qq_;
  Text accountFolder_;
  std::vector<BlogRow> rows_;
  int missingPages_ = 0;
  bool sorted_ = false;
};
