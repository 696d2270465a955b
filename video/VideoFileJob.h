#pragma once
// The videos of the video listing saved without a player: each player's address fetched through
// the engine, as photos are, into AccountFolder\视频 under the name the video window gives its
// copy (the article's title; numbered when another file has it), through the account's catalogue.
// A video the catalogue holds whole is not fetched again. A video the service no longer serves is
// counted and told, and the others are saved all the same.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/Job.h"
#include "jobs/JobResults.h"
#include "text/Text.h"
#include "video/VideoDiscovery.h"

class VideoFileJob : public Job, public JobResults {
  Q_OBJECT

 public:
  // accountFolder exists and can be written.
  VideoFileJob(Text accountFolder, std::vector<VideoRow> rows);

  int SavedNow() const { return saved_; }
  int AlreadyThere() const { return alreadyThere_; }
  int Failed() const { return failed_; }

 protected:
  void Work() override;

 private:
  Text accountFolder_;
  std::vector<VideoRow> rows_;
  int saved_ = 0;
  int alreadyThere_ = 0;
  int failed_ = 0;
};

// The extension a saved video gets from its first bytes: ".mp4" for an MP4 (ISO) file, ".flv" for
// an FLV one; otherwise the address's own when it is one a player caches, else ".flv".
Text VideoFileExtension(std::string_view head, const Text& address);

// The closing messages: "视频下载完成：已保存 2 个" with what was there already and what failed
// (with the reason met most often); "视频下载已停止：已保存 1 个，未保存 2 个".
QString VideoFilesDoneMessage(int saved, int alreadyThere, int failed, const std::string& reason);
QString VideoFilesStoppedMessage(int saved, int alreadyThere, int notSaved);
