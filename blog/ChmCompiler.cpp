#include "blog/ChmCompiler.h"

#include <QTemporaryDir>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Process.h"
#include "text/Text.h"

namespace fs = std::filesystem;

namespace {

QString ToQString(std::string_view gbk) { return QString::fromStdString(ToUtf8(gbk)); }

// The staged place of a file: the staging folder, then the file's GBK bytes as names. The
// compiler stores these bytes as the e-book's internal names, as ANSI help compilers do.
std::optional<fs::path> StagedPath(const fs::path& stage, const Text& name) {
  fs::path path = stage;
  for (const std::string& part : PathParts(name)) {
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos)
      return std::nullopt;
    path /= fs::path(part);
  }
  return path;
}

bool WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::uint32_t Read32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// chmcmd names the second listing chunk of its directory as the first one once the directory
// needs more than one chunk; readers that walk the listing (libchm's enumeration, archivers)
// then miss every file of the first chunk, index.html among them. The first chunk is the one
// without a predecessor; its number goes into the directory header. False when the file is not
// a CHM as expected.
bool RepairListingStart(const fs::path& chm) {
  std::fstream file(chm, std::ios::in | std::ios::out | std::ios::binary);
  std::string head(0x58, '\0');
  if (!file.read(head.data(), head.size()) || head.compare(0, 4, "ITSF") != 0) return false;
  const std::uint64_t directory = Read32(head, 0x48) | (std::uint64_t{Read32(head, 0x4C)} << 32);
  std::string itsp(0x54, '\0');
  file.seekg(static_cast<std::streamoff>(directory));
  if (!file.read(itsp.data(), itsp.size()) || itsp.compare(0, 4, "ITSP") != 0) return false;
  const std::uint32_t headerLength = Read32(itsp, 0x08);
  const std::uint32_t chunkSize = Read32(itsp, 0x10);
  const std::uint32_t first = Read32(itsp, 0x20);
  const std::uint32_t chunks = Read32(itsp, 0x2C);
  for (std::uint32_t i = 0; i < chunks; ++i) {
    std::string chunk(20, '\0');
    file.seekg(
        static_cast<std::streamoff>(directory + headerLength + std::uint64_t{i} * chunkSize));
    if (!file.read(chunk.data(), chunk.size())) return false;
    if (chunk.compare(0, 4, "PMGL") != 0 || Read32(chunk, 0x0C) != 0xFFFFFFFFu) continue;
    if (i == first) return true;
    const char bytes[4] = {static_cast<char>(i), static_cast<char>(i >> 8),
                           static_cast<char>(i >> 16), static_cast<char>(i >> 24)};
    file.seekp(static_cast<std::streamoff>(directory + 0x20));
    return static_cast<bool>(file.write(bytes, 4).flush());
  }
  return false;
}

// A line of a Free Pascal stack trace: "$" and a code address, which tells the user nothing.
bool IsCodeAddress(const QByteArray& line) {
  if (line.size() < 2 || line[0] != '$') return false;
  for (qsizetype i = 1; i < line.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

// The last line of the output that says something: the error itself rather than the stack
// addresses printed after it.
QString LastLine(const QByteArray& output) {
  const QList<QByteArray> lines = output.split('\n');
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const QByteArray line = it->trimmed();
    if (!line.isEmpty() && !IsCodeAddress(line))
      return ToQString(std::string_view(line.constData(), line.size()));
  }
  return QString();
}

// Free Pascal's exit code for an unhandled exception.
constexpr int kUnhandledException = 217;

// chmcmd dies now and then with an access violation that depends on where its memory lands:
// the same project compiles on another try. The first try runs with the address layout fixed
// (which compiled every project we tried), the others with fresh layouts.
constexpr int kTriesAfterCrash = 3;

// Stages every file of the job; the reason when one cannot be.
QString Stage(const ChmJob& job, const fs::path& stage) {
  for (const ChmFile& file : job.files) {
    const auto staged = StagedPath(stage, file.name);
    if (!staged) return QStringLiteral("文件名无法放入电子书：%1").arg(ToQString(file.name));
    std::error_code ec;
    fs::create_directories(staged->parent_path(), ec);
    if (ec) return QStringLiteral("无法建立临时目录：%1").arg(QString::fromStdString(ec.message()));
    if (file.content) {
      if (!WriteBytes(*staged, *file.content))
        return QStringLiteral("无法写入临时文件：%1").arg(ToQString(file.name));
      continue;
    }
    const auto source = files::NativePath(job.accountFolder + "\\" + file.name);
    if (!source) return QStringLiteral("文件名无法放入电子书：%1").arg(ToQString(file.name));
    fs::create_symlink(fs::absolute(*source), *staged, ec);
    if (ec && ec != std::errc::file_exists)
      return QStringLiteral("无法链接文件：%1").arg(ToQString(file.name));
  }
  return QString();
}

}  // namespace

ChmcmdCompiler::ChmcmdCompiler(QString program, int limitMs)
    : program_(std::move(program)), limitMs_(limitMs) {}

ChmOutcome ChmcmdCompiler::Compile(const ChmJob& job) {
  ChmOutcome outcome;
  const auto account = files::NativePath(job.accountFolder);
  const auto target = files::NativePath(job.target);
  if (!account || !target) {
    outcome.detail = QStringLiteral("路径无效");
    return outcome;
  }
  // The staging folder lies in the account folder, so the e-book moves out of it by a rename.
  QTemporaryDir stageDir(QString::fromStdString((*account / ".chm-staging-XXXXXX").string()));
  if (!stageDir.isValid()) {
    outcome.detail = QStringLiteral("无法建立临时目录：%1").arg(stageDir.errorString());
    return outcome;
  }
  stageDir.setAutoRemove(false);  // removed below without following its links
  const fs::path stage = fs::path(stageDir.path().toStdString());
  struct RemoveStage {
    fs::path path;
    ~RemoveStage() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeStage{stage};

  outcome.detail = Stage(job, stage);
  if (!outcome.detail.isEmpty()) return outcome;
  const fs::path compiled = stage / fs::path(job.compiledName);
  // chmcmd's full-text indexer crashes on some pages whose words are all Chinese; the book is
  // then made without the search, and the note says so.
  static constexpr std::string_view kSearchOn = "\r\nFull-text search=Yes\r\n";
  const bool searchOn = job.project.find(kSearchOn) != Text::npos;
  // With the search on, a crash is most likely the indexer's own: no second try, the next run
  // goes without the search. A run that failed otherwise (an error, the time limit) would fail
  // again.
  const StopSignal* stop = job.stop.get();
  outcome = Run(stage, job.project, compiled, searchOn ? 1 : kTriesAfterCrash, stop);
  if (outcome.status == ChmOutcome::Status::Failed && outcome.crashed && searchOn) {
    const Text withoutSearch = ReplaceAll(job.project, kSearchOn, "\r\nFull-text search=No\r\n");
    ChmOutcome second = Run(stage, withoutSearch, compiled, kTriesAfterCrash, stop);
    if (second.status == ChmOutcome::Status::Written) {
      outcome = second;
      outcome.note = QStringLiteral("编译器无法为这些页面建立全文搜索，电子书不含全文搜索");
    } else if (second.status == ChmOutcome::Status::Stopped) {
      outcome = second;
    }
  }
  if (outcome.status != ChmOutcome::Status::Written) return outcome;
  outcome.status = ChmOutcome::Status::Failed;
  if (!RepairListingStart(compiled)) {
    outcome.detail = QStringLiteral("编译器写出的电子书无法读取");
    return outcome;
  }
  std::error_code ec;
  fs::rename(compiled, *target, ec);
  if (ec) {
    ec.clear();
    fs::copy_file(compiled, *target, fs::copy_options::overwrite_existing, ec);
  }
  if (ec) {
    outcome.detail = QStringLiteral("无法写入电子书：%1").arg(QString::fromStdString(ec.message()));
    return outcome;
  }
  outcome.status = ChmOutcome::Status::Written;
  return outcome;
}

ChmOutcome ChmcmdCompiler::Run(const fs::path& stage, const Text& project, const fs::path& compiled,
                               int tries, const StopSignal* stop) {
  ChmOutcome outcome;
  // The project's own name is only passed on the command line, so it is written under the
  // name's UTF-8 form; everything it names carries its GBK name.
  const QString projectName = QStringLiteral("工程.hhp");
  if (!WriteBytes(stage / fs::path(projectName.toStdString()), project)) {
    outcome.detail = QStringLiteral("无法写入临时文件：%1").arg(projectName);
    return outcome;
  }
  for (int t = 0; t < tries; ++t) {
    outcome = RunOnce(stage, projectName, compiled, t == 0, stop);
    if (!outcome.crashed) break;
  }
  return outcome;
}

ChmOutcome ChmcmdCompiler::RunOnce(const fs::path& stage, const QString& projectName,
                                   const fs::path& compiled, bool fixedLayout,
                                   const StopSignal* stop) {
  ChmOutcome outcome;
  std::error_code ec;
  fs::remove(compiled, ec);
  ProcessRun run;
  run.program = program_;
  run.arguments = {QStringLiteral("--no-html-scan"), projectName};
  run.workingFolder = QString::fromStdString(stage.string());
  run.fixedAddressLayout = fixedLayout;
  run.limitMs = limitMs_;
  if (stop) run.stopped = [stop] { return stop->Stopped(); };
  const ProcessOutcome ended = RunProcess(run);
  if (ended.end == ProcessOutcome::End::Stopped || IsStopped(stop)) {
    std::error_code removed;
    fs::remove(compiled, removed);
    outcome.status = ChmOutcome::Status::Stopped;
    return outcome;
  }
  if (ended.end == ProcessOutcome::End::NotStarted) {
    outcome.status = ChmOutcome::Status::CompilerMissing;
    outcome.detail = ended.error;
    return outcome;
  }
  if (ended.end == ProcessOutcome::End::TimedOut) {
    outcome.detail = QStringLiteral("编译超过 %1 分钟仍未结束，已停止").arg(limitMs_ / 60000);
    return outcome;
  }

  const QString last = LastLine(ended.output);
  const bool made = ended.end == ProcessOutcome::End::Exited && ended.exitCode == 0 &&
                    fs::is_regular_file(compiled, ec) && fs::file_size(compiled, ec) > 0;
  if (!made) {
    // Killed by a signal or dead of an unhandled exception: a crash, which may not come again.
    outcome.crashed =
        ended.end == ProcessOutcome::End::Crashed || ended.exitCode == kUnhandledException;
    outcome.detail = !last.isEmpty() ? last
                     : ended.end == ProcessOutcome::End::Crashed
                         ? QStringLiteral("编译器异常退出")
                         : QStringLiteral("编译器退出码 %1").arg(ended.exitCode);
    return outcome;
  }
  outcome.status = ChmOutcome::Status::Written;
  return outcome;
}

template <>
std::unique_ptr<ChmCompiler> MakeProgramWide<ChmCompiler>() {
  return std::make_unique<ChmcmdCompiler>();
}
