#pragma once
// What the command line asks for: the jobs, the QQ number and the folder, and how the result is
// told. Plain functions over the argument texts, so that every case is tried without a process.
//
//   qzone-backup [--blog] [--text] [--ebook] [--photos] [--videos] [--json] QQ FOLDER
//   qzone-backup --help | --version

#include <string>
#include <vector>

// The jobs of a backup, in the order they run.
enum class BackupPart { Blog, Text, Ebook, Photos, Videos };

struct CliOptions {
  enum class Action { Run, Help, Version, BadUsage };
  Action action = Action::BadUsage;
  std::vector<BackupPart> parts;  // in running order, each once; all five when none was named
  std::string qq;                 // digits only
  std::string folder;             // as given (UTF-8); the account folder is FOLDER/QQ
  bool json = false;
  std::string error;  // BadUsage: one line that says what is wrong
};

// args: the arguments after the program's name.
CliOptions ParseArguments(const std::vector<std::string>& args);

// The option of a part ("--photos") and what its job is called in progress lines and summaries.
std::string PartOption(BackupPart part);
std::string PartTitle(BackupPart part);

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();
