#pragma once
// What a test asks of an account folder's SHA256SUMS and catalogue: that `sha256sum -c` (the real
// one, coreutils) passes there, and that both list exactly the files that lie there.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "jobs/AccountLock.h"
#include "jobs/Catalogue.h"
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

// Every regular file below the folder but the catalogue, SHA256SUMS and the folder's lock.
inline std::set<std::string> ArchivedFilesBelow(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const std::string catalogue = ToUtf8(CatalogueName());
  const std::string lock = ToUtf8(AccountLockName());
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string path = fs::relative(e.path(), folder).string();
    if (path != "SHA256SUMS" && path != lock && !path.starts_with(catalogue)) found.insert(path);
  }
  return found;
}

// One file as the catalogue lists it, read straight from the database (opening a Catalogue would
// settle what it finds).
struct CataloguedFile {
  std::string path;
  std::string source;
  std::string kind;
  long long size = 0;
  std::string sha256;
  std::string state;
};
// Every file of the folder's catalogue by path, and the number of files it still holds as being
// placed; nothing when there is no catalogue.
inline std::optional<std::pair<std::map<std::string, CataloguedFile>, int>> ReadCatalogue(
    const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / ToUtf8(CatalogueName());
  if (!std::filesystem::exists(file)) return std::nullopt;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  std::map<std::string, CataloguedFile> files;
  sqlite3_stmt* all = nullptr;
  sqlite3_prepare_v2(db, "SELECT path, source, kind, size, sha256, state FROM files", -1, &all,
                     nullptr);
  auto column = [&all](int at) {
    const void* data = sqlite3_column_blob(all, at);
    return data ? std::string(static_cast<const char*>(data), sqlite3_column_bytes(all, at))
                : std::string();
  };
  while (all && sqlite3_step(all) == SQLITE_ROW)
    files[column(0)] = {column(0), column(1), column(2), sqlite3_column_int64(all, 3), column(4),
                        column(5)};
  sqlite3_finalize(all);
  int placing = 0;
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM placing", -1, &count, nullptr);
  if (count && sqlite3_step(count) == SQLITE_ROW) placing = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  return std::make_pair(std::move(files), placing);
}

// sha256sum -c passes, SHA256SUMS lists every file the folder holds and nothing else, and the
// catalogue names the same files, whole, with their sizes, and none half-placed.
inline void ExpectArchiveConsistent(const std::filesystem::path& folder) {
  EXPECT_EQ(Sha256sumCheckFailure(folder), "");
  const std::set<std::string> listed = ListedInChecksums(folder);
  EXPECT_EQ(listed, ArchivedFilesBelow(folder));
  const auto catalogue = ReadCatalogue(folder);
  ASSERT_TRUE(catalogue.has_value()) << folder;
  EXPECT_EQ(catalogue->second, 0) << "files left as being placed";
  std::set<std::string> catalogued;
  for (const auto& [path, entry] : catalogue->first) {
    if (entry.state == "missing") continue;
    catalogued.insert(path);
    std::error_code ec;
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(folder / path, ec)), entry.size)
        << path;
  }
  EXPECT_EQ(catalogued, listed);
}

// `files` (paths below some folder) with the catalogue, SHA256SUMS and the lock that every job that
// writes leaves in the account folder, `accountPrefix` ("dl20001/") from that folder.
inline std::set<std::string> WithRecord(std::set<std::string> files,
                                        const std::string& accountPrefix) {
  files.insert(accountPrefix + "SHA256SUMS");
  files.insert(accountPrefix + ToUtf8(CatalogueName()));
  files.insert(accountPrefix + ToUtf8(AccountLockName()));  // the window's jobs lock the folder
  return files;
}
