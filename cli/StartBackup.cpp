/*
 * Resolves FOLDER/QQ into the two forms a run needs: shown, an absolute UTF-8 path for messages,
 * and folder, the GBK text the jobs take. The folder is made or checked through
 * MakeWritableFolder. Each failed check fills error and returns at once, leaving the later fields
 * empty.
 */
#include "cli/StartBackup.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

AccountFolderOutcome PrepareAccountFolder(const std::string& folder, const std::string& qq) {
  namespace fs = std::filesystem;
  AccountFolderOutcome outcome;
  std::error_code ec;
  // When the absolute path cannot be found, the path is kept as given, so shown may stay relative.
  fs::path root = fs::absolute(fs::path(folder), ec);
  if (ec) root = fs::path(folder);
  const fs::path account = root.lexically_normal() / qq;
  // shown is set before any check, so every error path still carries it.
  outcome.shown = account.string();
  if (!fs::is_directory(fs::path(folder), ec)) {
    outcome.error = "保存目录不存在：" + folder;
    return outcome;
  }
  // The jobs take paths as GBK texts: a folder whose name GBK cannot hold cannot be used as given.
  const std::string absolute = root.lexically_normal().string();
  const Text gbk = ToGbk(absolute);
  // A name survives the round trip only if GBK can hold every character of it.
  if (ToUtf8(gbk) != absolute) {
    outcome.error = "保存目录的名称含有 GBK 不能表示的字符：" + folder;
    return outcome;
  }
  Text base = gbk;
  while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  outcome.folder = base + (base == "/" ? "" : "\\") + qq;
  const files::FolderCheck check = files::MakeWritableFolder(outcome.folder);
  if (!check) {
    // The message tells apart a folder that could not be made from one that exists but cannot be
    // written.
    outcome.error =
        (check.problem == files::FolderCheck::Problem::NotCreated ? "无法创建账号目录 "
                                                                  : "账号目录不能写入 ") +
        outcome.shown + "：" + files::SystemErrorText(check.error);
  }
  return outcome;
}

