#pragma once
// The HTML Help compiler that turns an e-book project into a CHM file. The real one runs chmcmd
// (Debian's fp-utils) in a staging folder; tests put another in force. The compile is waited for
// on the e-book job's thread, bounded by a generous limit.

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "net/StopSignal.h"
#include "text/ProgramWide.h"
#include "text/Text.h"

// One file of the e-book: its name inside it, relative to the account folder (GBK, backslashes
// between the parts, "生活\春游1.html"). Without content the account folder's file of that name
// goes in as it is; with content, these bytes go in under that name instead.
struct ChmFile {
  Text name;
  std::optional<Bytes> content;
};

struct ChmJob {
  Text accountFolder;  // GBK path; every file named below lies in it
  Text project;        // the project text as the compiler reads it, [FILES] listing every file
  std::vector<ChmFile> files;  // every file the e-book holds, index.html, 内容.hhc, 索引.hhk too
  Text compiledName;           // the name on the project's "Compiled file=" line
  Text target;                 // GBK path the e-book is moved to when it was made
  StopHandle stop;             // the job's stop: the compiler is ended, nothing is kept
};

struct ChmOutcome {
  enum class Status {
    Written,          // the e-book is at the target
    CompilerMissing,  // the compiler could not be started
    Failed,           // the compiler ran but wrote no e-book (or staging/moving failed)
    Stopped,          // the job was stopped: the compiler was ended, no e-book was kept
  };
  Status status = Status::Failed;
  QString detail;        // for Failed: the compiler's last line of output, or what went wrong
  QString note;          // for Written: what the e-book lacks, if anything
  bool crashed = false;  // the compiler died (a signal or an unhandled exception)
};

class ChmCompiler {
 public:
  virtual ~ChmCompiler() = default;
  virtual ChmOutcome Compile(const ChmJob& job) = 0;
};

// chmcmd through QProcess: stages a temporary folder in the account folder that mirrors the
// e-book's files under their GBK names (symbolic links, or the given content), writes the
// project there, runs `<program> --no-html-scan 工程.hhp` in it, moves the e-book to the target
// and removes the staging folder. When chmcmd fails with full-text search on, it is run once
// more without it when it crashed (its indexer crashes on some all-Chinese pages); the outcome's
// note says so. A crash that comes and goes with the memory layout is tried again; a run that
// ends on the time limit, or is stopped, is not.
class ChmcmdCompiler : public ChmCompiler {
 public:
  explicit ChmcmdCompiler(QString program = QStringLiteral("chmcmd"), int limitMs = 30 * 60 * 1000);
  ChmOutcome Compile(const ChmJob& job) override;

 private:
  // Writes the project into the staged folder and runs the compiler on it, up to `tries` times
  // while it crashes; Written when `compiled` was made.
  ChmOutcome Run(const std::filesystem::path& stage, const Text& project,
                 const std::filesystem::path& compiled, int tries, const StopSignal* stop);
  // One run; `fixedLayout` turns address randomisation off for it.
  ChmOutcome RunOnce(const std::filesystem::path& stage, const QString& projectName,
                     const std::filesystem::path& compiled, bool fixedLayout,
                     const StopSignal* stop);
  QString program_;
  int limitMs_;
};

template <>
std::unique_ptr<ChmCompiler> MakeProgramWide<ChmCompiler>();
// The compiler in force: chmcmd unless a scope put another in force.
inline ChmCompiler& Compiler() { return ProgramWide<ChmCompiler>(); }
