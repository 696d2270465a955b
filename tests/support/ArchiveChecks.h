#pragma once
// What a test asks of an account folder's SHA256SUMS and file record: that `sha256sum -c` (the
// real one, coreutils) passes there, and that they list exactly the files that lie there.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "jobs/FileRecord.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"

// `sha256sum -c --strict SHA256SUMS` in the folder; its output when it fails, empty when it
// passes.
inline std::string Sha256sumCheckFailure(const std::filesystem::path& folder) {
  QProcess check;
  check.setWorkingDirectory(QString::fromStdString(folder.string()));
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(QStringLiteral("sha256sum"),
              {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("SHA256SUMS")});
  if (!check.waitForFinished(120000)) return "sha256sum did not run";
  const std::string output = check.readAll().toStdString();
  if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) return std::string();
  return output.empty() ? std::string("sha256sum failed") : output;
}

// The paths SHA256SUMS of the folder names (UTF-8, relative).
inline std::set<std::string> ListedInChecksums(const std::filesystem::path& folder) {
  std::ifstream in(folder / "SHA256SUMS", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::set<std::string> listed;
  std::string line;
  while (std::getline(all, line))
    if (auto entry = ReadChecksumLine(line)) listed.insert(entry->path);
  return listed;
}

// Every regular file below the folder but the record and SHA256SUMS themselves.
inline std::set<std::string> ArchivedFilesBelow(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const std::string record = ToUtf8(FileRecordName());
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string path = fs::relative(e.path(), folder).string();
    if (path != "SHA256SUMS" && path != record) found.insert(path);
  }
  return found;
}

// sha256sum -c passes, SHA256SUMS lists every file the folder holds and nothing else, and the
// record, read as the next job reads it, names the same files, whole and undamaged.
inline void ExpectArchiveConsistent(const std::filesystem::path& folder) {
  EXPECT_EQ(Sha256sumCheckFailure(folder), "");
  const std::set<std::string> listed = ListedInChecksums(folder);
  EXPECT_EQ(listed, ArchivedFilesBelow(folder));
  FileRecord record(ToGbk(folder.string()));
  EXPECT_EQ(record.DamagedLines(), 0);
  EXPECT_EQ(record.Rebuilt(), 0);
  std::set<std::string> recorded;
  for (const RecordEntry& entry : record.Entries()) {
    recorded.insert(entry.path);
    std::error_code ec;
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(folder / entry.path, ec)),
              entry.size)
        << entry.path;
  }
  EXPECT_EQ(recorded, listed);
}

// `files` (paths below some folder) with the record and SHA256SUMS that every job that writes
// leaves in the account folder, `accountPrefix` ("dl20001/") from that folder.
inline std::set<std::string> WithRecord(std::set<std::string> files,
                                        const std::string& accountPrefix) {
  files.insert(accountPrefix + "SHA256SUMS");
  files.insert(accountPrefix + ToUtf8(FileRecordName()));
  return files;
}
