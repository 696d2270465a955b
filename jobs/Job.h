#pragma once
// A long job of the program (a listing, a download, the text export, the e-books) as an object:
// its work runs on a thread of its own and tells how far it has come and that it has ended by
// signal, so that neither the window nor the command line ever waits inside it. The work touches
// no widget: it gets its inputs when the job is made, hands over what the window shows as it goes
// by signals of its own class, and leaves its results (the closing message first) in the object
// for when it has ended. A stop ends it as the stop button does: no request starts after it,
// transfers under way end, their temporary files go, whole files stay.
//
//   auto job = std::make_unique<PhotoDownloadJob>(...);
//   connect(job.get(), &Job::Ended, ...);   // on the thread that made the job
//   job->Start();

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include "net/StopSignal.h"

// How far a job has come.
struct JobProgress {
  int done = 0;          // items ended; what a stop cancelled is no progress
  int total = 0;         // items in all; 0 while that is not known
  long long bytes = 0;   // bytes received so far
  QString text;          // as the status bar shows it: "日志 12/57", "读取日志列表…"
  bool stopping = false;
};
Q_DECLARE_METATYPE(JobProgress)

class Job : public QObject {
  Q_OBJECT

 public:
  // `what` names the items in the progress texts ("相片" gives "相片 12/57").
  explicit Job(QString what);
  // Stops the job and waits for its thread.
  ~Job() override;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Runs Work() on a thread of its own; once only.
  void Start();
  // Stops the job (any thread); Ended follows once its work has wound down.
  void RequestStop();
  bool Stopped() const { return stop_->Stopped(); }
  bool Running() const { return running_.load(); }
  // What every request of the job watches.
  const StopHandle& Stop() const { return stop_; }
  JobProgress Progress() const;
  // The closing message, once ended (empty: nothing to tell).
  const QString& Message() const { return message_; }

 signals:
  // From the job's thread, received on the thread that made the job.
  void Progressed(const JobProgress& progress);
  // On the thread that made the job, once its thread has ended.
  void Ended();

 protected:
  // The job itself, on its own thread.
  virtual void Work() = 0;

  // "what done/total", and the bar at done of total.
  void Report(int done, int total);
  // Only the bar at done of total, beside whatever text is shown.
  void Count(int done, int total);
  // A free text, e.g. "读取日志列表…".
  void Show(QString text);
  // Another step of the same job: "what" of the progress texts from now on.
  void SetWhat(QString what);
  // Bytes received, for the rate and the time left.
  void AddBytes(long long bytes);
  void SetMessage(QString message) { message_ = std::move(message); }

 private:
  void Publish();

  QString what_;
  StopHandle stop_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  mutable std::mutex progressMutex_;
  JobProgress progress_;
  QString message_;  // written by the work, read once it has ended
};
