#pragma once
// What a backup settles before any job runs: the account folder FOLDER/QQ (made when missing;
// FOLDER must exist) and the refusal when another process holds the folder's lock. Each failure
// is one line, and the exit status of bad usage or input.

#include <string>

#include "platform/FileLock.h"
#include "text/Text.h"

inline constexpr int kBadUsage = 2;

struct AccountFolderOutcome {
  Text folder;        // GBK path text, as the jobs take it
  std::string shown;  // its absolute path, as printed
  std::string error;  // one line when the folder cannot be used
};

// folder: FOLDER as given (UTF-8, relative to the current folder or absolute); qq: digits.
AccountFolderOutcome PrepareAccountFolder(const std::string& folder, const std::string& qq);

