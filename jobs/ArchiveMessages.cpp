/*
 * Builds the optional lines added to a job's closing message. Each line begins with a line feed so
 * callers can join them as they are, and each is empty when there is nothing to report.
 */
#include "jobs/ArchiveMessages.h"

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

std::string SavedUnderAnotherName(int count, std::string_view what, const Text& example) {
  if (count <= 0) return std::string();
  return "\n其中 " + std::to_string(count) + " " + std::string(what) +
         "因文件名与另一个相同，另存为带编号的名字，如“" + ToUtf8(example) + "”";
}

std::string KeptNoLongerListed(int count, std::string_view what) {
  if (count <= 0) return std::string();
  return "\n服务上已不再列出的 " + std::to_string(count) + " " + std::string(what) +
         "仍保留在目录中，没有删除";
}

// Each nonzero count adds one line, in this fixed order; with every count at zero and no rebuild,
// the result is empty.
std::string CatalogueNotes(const CatalogueCheck& check) {
  std::string notes;
  if (check.rebuilt)
    notes += "\n文件记录已损坏，已另存为“.damaged”，并按 SHA256SUMS 重建";
  if (check.gone > 0)
    notes += "\n记录中的 " + std::to_string(check.gone) + " 个文件已不在目录中（如“" +
             check.goneExample + "”），已从 SHA256SUMS 中删去";
  if (check.changed > 0)
    notes += "\n" + std::to_string(check.changed) + " 个文件在保存后被修改过（如“" +
             check.changedExample + "”），已原样保留，不会被覆盖";
  if (check.damaged > 0)
    notes += "\n" + std::to_string(check.damaged) + " 个文件已损坏，下载时会在原处恢复";
  if (check.settled > 0)
    notes += "\n上次运行中断时已放好的 " + std::to_string(check.settled) + " 个文件已补入记录";
  if (check.temporaries > 0)
    notes += "\n已删除上次运行中断时留下的 " + std::to_string(check.temporaries) + " 个临时文件";
  return notes;
}

// A successful write adds nothing; a failed one adds its reason.
std::string CatalogueNotSaved(const files::WriteResult& saved) {
  if (saved) return std::string();
  return "\n文件记录或 SHA256SUMS 未能写入：" + saved.reason;
}

// When NativePath gives nothing, the GBK path converted to UTF-8 is shown instead.
std::string ShownPath(const Text& path) {
  const auto native = files::NativePath(path);
  return native ? native->string() : ToUtf8(path);
}
