/*
 * Builds every text the command line prints from plain values; nothing here writes to a stream.
 * ProgressLine and PlainPacer decide what a progress line says and when a plain one is due.
 * SummaryText and SummaryJson render a BackupReport whose exit code comes from ExitCodeFor. The
 * text summary counts the failures itself and hands that count to ResultLine, so the line for exit
 * status 1 gives the same number as the list above it.
 */
#include "cli/ProgressLines.h"

#include <csignal>
#include <cstdio>

#include "jobs/ProgressRate.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 left as it is.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A message of several lines, each line after the first indented under the first; its empty
// lines left out.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out;
  std::size_t start = 0;
  // The <= gives a text ending in a line feed one more pass, whose empty line is dropped; start
  // then passes the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A CR before the LF is cut, so CR LF messages indent the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out += (out.empty() ? "" : "\n" + indent) + line;
    start = end + 1;
  }
  return out;
}

std::string ResultLine(const BackupReport& report, int failures) {
  switch (report.exitCode) {
    case 0: return "全部保存完毕。";
    case 1: return std::to_string(failures) + " 项未能完成，见上面的列表。";
    case 3: return "该空间没有可备份的内容，或未对所有人开放。";
    case 130:
    case 143: return "已停止（" + report.stoppedBy + "）：已保存的文件完整，下次运行会继续。";
    default: return "出错。";
  }
}

}  // namespace

std::string ProgressLine(const std::string& title, const ProgressFacts& f) {
  std::string line = "[" + title + "] ";
  if (f.stopping) return line + "正在停止…";
  line += f.text;
  if (f.total > 0) {
    const std::string count = std::to_string(f.done) + "/" + std::to_string(f.total);
    // k/N is appended only when the job's text does not already end with it: "相片 12/57" with 12 of
    // 57 stays as it is, while "读取…" with 3 of 10 becomes "读取… 3/10".
    if (f.text.size() < count.size() ||
        f.text.compare(f.text.size() - count.size(), count.size(), count) != 0)
      line += " " + count;
  }
  if (f.bytes > 0) line += "  " + BytesText(f.bytes);
  if (f.bytesPerSecond) line += "  " + RateText(*f.bytesPerSecond);
  if (f.timeLeft) line += "  " + TimeLeftText(*f.timeLeft);
  return line;
}

bool PlainPacer::Due(Clock::time_point now, int done, int total) {
  // The tenth reached: 120 of 3000 gives 0 and 300 gives 1, which makes a line due. 10LL keeps 10
  // * done from overflowing int. With the total unknown it is -1, so only the first call, a
  // changed total or 30 s make a line due.
  const int tenth = total > 0 ? static_cast<int>(10LL * done / total) : -1;
  const bool due =
      !last_ || total != total_ || tenth > tenth_ || now - *last_ >= std::chrono::seconds(30);
  if (due) {
    last_ = now;
    tenth_ = tenth;
    total_ = total;
  }
  return due;
}

std::string SummaryText(const BackupReport& report) {
  std::string out = "—— 备份摘要：QQ " + report.qq + " → " + report.accountFolder + " ——\n";
  int failures = 0;
  for (const JobReport& job : report.jobs) {
    const std::string head = "[" + job.title + "] ";
    out += head + Indented(job.message.empty() ? "（没有消息）" : job.message, "    ") + "\n";
    failures += static_cast<int>(job.failures.size());
  }
  if (failures > 0) {
    out += "未能完成的项目（" + std::to_string(failures) + "）：\n";
    for (const JobReport& job : report.jobs)
      for (const JobReport::Failure& f : job.failures)
        out += "  [" + job.title + "] " + f.item + "：" + f.reason + "\n";
  }
  // Elapsed seconds are shown as minutes:seconds, so 125 s is "2:05"; minutes past 59 are not
  // turned into hours.
  const long long s = report.elapsed.count();
  char took[48];
  std::snprintf(took, sizeof took, "用时 %lld:%02lld，", s / 60, s % 60);
  out += took + ResultLine(report, failures) + "（退出状态 " + std::to_string(report.exitCode) +
         "）\n";
  return out;
}

std::string SummaryJson(const BackupReport& report) {
  std::string out =
      "{\"qq\":" + Quoted(report.qq) + ",\"accountFolder\":" + Quoted(report.accountFolder) +
      ",\"exitCode\":" + std::to_string(report.exitCode) +
      ",\"stoppedBy\":" + (report.stoppedBy.empty() ? "null" : Quoted(report.stoppedBy)) +
      ",\"seconds\":" + std::to_string(report.elapsed.count()) + ",\"jobs\":[";
  for (std::size_t j = 0; j < report.jobs.size(); ++j) {
    const JobReport& job = report.jobs[j];
    if (j > 0) out += ",";
    out += "{\"part\":" + Quoted(job.part) + ",\"title\":" + Quoted(job.title) +
           ",\"message\":" + Quoted(job.message) + ",\"done\":" + std::to_string(job.done) +
           ",\"total\":" + std::to_string(job.total) + ",\"bytes\":" + std::to_string(job.bytes) +
           ",\"stopped\":" + (job.stopped ? "true" : "false") + ",\"failures\":[";
    for (std::size_t k = 0; k < job.failures.size(); ++k) {
      if (k > 0) out += ",";
      out += "{\"item\":" + Quoted(job.failures[k].item) +
             ",\"reason\":" + Quoted(job.failures[k].reason) + "}";
    }
    out += "]}";
  }
  return out + "]}\n";
}

int ExitCodeFor(int stopSignal, int failures, bool nothingFound) {
  // A stop signal outranks failures, and failures outrank finding nothing, so a stopped run with
  // failures exits 130 or 143.
  if (stopSignal == SIGINT) return 130;
  if (stopSignal == SIGTERM) return 143;
  if (failures > 0) return 1;
  if (nothingFound) return 3;
  return 0;
}
