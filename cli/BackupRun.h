#pragma once
// A backup on the command line: the chosen jobs run one after another on the event loop of a
// QCoreApplication, each as the window runs it, with its progress printed as it goes and a
// summary at the end. A stop signal stops the running job as the window's 停止 does (no new
// request, transfers ended, temporaries removed, the catalogue true) and no further job starts;
// a second one ends the process at once, after removing the temporaries.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "album/AlbumCatalogue.h"
#include "blog/BlogCatalogue.h"
#include "cli/CliOptions.h"
#include "cli/ProgressLines.h"
#include "jobs/Job.h"
#include "jobs/ProgressRate.h"
#include "text/Text.h"
#include "video/VideoDiscovery.h"

class BackupRun : public QObject {
  Q_OBJECT

 public:
  // accountFolder exists, can be written and is locked by this process; shownFolder is its
  // absolute path as printed. Progress goes to standard error (a live line when it is a
  // terminal), the summary to standard output.
  BackupRun(CliOptions options, Text accountFolder, std::string shownFolder);
  ~BackupRun() override;

  void Start();
  // A stop signal (SIGINT, SIGTERM) has come.
  void Interrupt(int signal);

 signals:
  // Everything has ended and the summary is printed.
  void Finished(int exitCode);

 private:
  // One job to run: its part, the title of its lines, how it is made and what follows its end.
  struct Step {
    BackupPart part;
    std::string title;
    std::function<std::unique_ptr<Job>()> make;
    std::function<void(Job&)> ended;
  };

  void Plan(BackupPart part);
  Step BlogListing();
  Step TextExport();
  Step Ebooks();
  Step AlbumListing();
  Step VideoListing();
  void Next();
  void JobEnded();
  void ShowProgress(bool final);
  void Finish();
  // A listing ended: whether it found nothing at all.
  void ListingFound(Job& job, bool nothing);

  CliOptions options_;
  Text accountFolder_;
  std::string shownFolder_;
  bool terminal_ = false;
  std::deque<Step> steps_;
  std::unique_ptr<Job> job_;
  Step current_;
  QTimer ticker_;
  ProgressRate rate_;
  PlainPacer pacer_;
  std::string lastLine_;
  BackupReport report_;
  std::chrono::steady_clock::time_point start_;
  int stopSignal_ = 0;
  int failures_ = 0;
  int listings_ = 0;
  int emptyListings_ = 0;

  // What a listing hands the download after it.
  std::vector<BlogRow> blogRows_;
  bool blogListingPlanned_ = false;
  std::vector<PhotoRow> photoRows_;
  std::vector<VideoRow> videoRows_;
  long long titles_ = 0;
};
