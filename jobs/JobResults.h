#pragma once
// What a job leaves for a caller without a window once it has ended: how many items it saved,
// and each item it could not save with the reason, so that the command line can print a summary
// and choose its exit status. Written by the job's work, read once the job has ended.

#include <string>
#include <utility>
#include <vector>

struct JobFailure {
  std::string what;    // UTF-8: an article's title, a picture's address, a file's path
  std::string reason;  // UTF-8: "HTTP 404", "无法写入页面文件（...）"
};

class JobResults {
 public:
  // Items saved (rows listed, pages, text files, books).
  int Saved() const { return saved_; }
  const std::vector<JobFailure>& Failures() const { return failures_; }

 protected:
  void AddSaved(int count = 1) { saved_ += count; }
  void AddFailure(std::string what, std::string reason) {
    failures_.push_back({std::move(what), std::move(reason)});
  }

 private:
  int saved_ = 0;
  std::vector<JobFailure> failures_;
};
