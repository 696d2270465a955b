#pragma once
// What the program keeps in every account folder about the files it saved there, so that a re-run
// knows what each file holds and anyone can check the archive years later:
//   QQ空间下载器文件记录.txt  one line per file: its size, SHA-256, path and the address it came
//   from
//                            (the format is text/ArchiveText.h's RecordText)
//   SHA256SUMS               the same files in the format of sha256sum, paths relative to the
//                            account folder as they are on disk: `sha256sum -c SHA256SUMS` there
// Every job that writes loads the record when it starts, enters each file it put in place and
// saves both files when it ends, stopped or not: they list what lies whole on disk. A file the
// job did not replace keeps its entry. User-interface thread only.

#include <QString>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "text/ArchiveText.h"
#include "text/Text.h"

// The record's name (GBK) and the two files' paths in an account folder.
Text FileRecordName();
Text FileRecordPath(const Text& accountFolder);
Text ChecksumsPath(const Text& accountFolder);

class FileRecord {
 public:
  // Reads the account folder's record. A record that is missing or has damaged lines is rebuilt
  // from SHA256SUMS for every file that still lies where it names it (the address it came from is
  // not known then, so such a file is not taken for any address). Nothing here stops a job.
  explicit FileRecord(Text accountFolder);

  // Whether the file at path (a full path in the account folder) is recorded as saved from
  // address and still has the recorded size.
  bool Holds(const Text& path, const Text& address) const;

  // A file put in place at path (full path; anything outside the account folder is not
  // recorded): from address (empty for a file the program made), with its size and SHA-256.
  void Enter(const Text& path, const Text& address, long long size, std::string sha256);
  // A file written from bytes in memory.
  void EnterWritten(const Text& path, const Text& address, std::string_view bytes);
  // A file written by someone else (the CHM compiler, the EPUB writer, a copy): hashed as it
  // lies. False when it cannot be read.
  bool EnterAsItLies(const Text& path, const Text& address);

  // Writes the record and SHA256SUMS, each whole through a temporary file, when anything was
  // entered or the load had to rebuild; otherwise leaves them as they are.
  files::WriteResult Save() const;

  // What the load found, for tests: damaged lines left out, entries rebuilt from SHA256SUMS.
  int DamagedLines() const { return damaged_; }
  int Rebuilt() const { return rebuilt_; }
  const std::vector<RecordEntry>& Entries() const { return entries_; }

 private:
  // The entry's path ("生活/春游1.html", UTF-8 as on disk) of a full GBK path; empty when the
  // path is not a file name inside the account folder.
  std::string RecordPathOf(const Text& path) const;
  RecordEntry* Find(const std::string& recordPath);
  const RecordEntry* Find(const std::string& recordPath) const;

  Text folder_;
  std::vector<RecordEntry> entries_;  // sorted by path
  int damaged_ = 0;
  int rebuilt_ = 0;
  bool changed_ = false;
};

// Gives the file at path the time the service wrote for it (上传时间, pubTime: see
// ReadLocalTime), read as local time. A time that cannot be read leaves the time of saving.
bool StampServiceTime(const Text& path, std::string_view serviceTime);

// The line a completion message gets for the files saved under a numbered name because another
// row had their name: "\n其中 2 张相片因文件名与另一个相同，另存为带编号的名字，如“IMG_00011
// (2).jpg”". `what` counts them ("张相片"); example is the first one's file name (GBK). Empty for
// none.
QString SavedUnderAnotherName(int count, const QString& what, const Text& example);
// The line a message gets when the record and SHA256SUMS could not be written; empty when they
// were.
QString RecordNotSaved(const files::WriteResult& saved);
