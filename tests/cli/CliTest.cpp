// The command line's plain parts, without a process: the arguments, the exit status, the progress
// lines and their pace, the summaries, the account folder and its lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ProgressLines.h"
#include "cli/StartBackup.h"
#include "jobs/AccountLock.h"
#include "platform/FileLock.h"
#include "platform/Gbk.h"
#include "video/VideoFileJob.h"

namespace {

using Action = CliOptions::Action;
using P = BackupPart;

// One row of the argument table. It holds the words given and the action expected; for a run, it
// also holds the parts and the json flag. errorHas is a piece that the error must contain, checked
// only for BadUsage.
struct ArgsCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  std::vector<BackupPart> parts;
  bool json = false;
  const char* errorHas = "";
};

TEST(CliOptions, ArgumentsChooseTheJobsAndTheAccount) {
  // The order in which parts run. The cases expect named parts sorted into this order whatever
  // order they are given in, with repeats dropped and with all five when none is named.
  const std::vector<P> all = {P::Blog, P::Text, P::Ebook, P::Photos, P::Videos};
  // --help after valid operands wins over running, yet an unknown option before --help is still
  // reported. After -- a leading dash is an operand, so "-1" reaches the number check and fails
  // because it is not all digits.
  const ArgsCase cases[] = {
      {"none given: all five in order", {"20001", "/b"}, Action::Run, all},
      {"one", {"--photos", "20001", "/b"}, Action::Run, {P::Photos}},
      {"named out of order run in order",
       {"--videos", "20001", "--blog", "/b", "--photos"},
       Action::Run,
       {P::Blog, P::Photos, P::Videos}},
      {"named twice run once", {"--text", "--text", "1", "/b"}, Action::Run, {P::Text}},
      {"json", {"--json", "1", "/b"}, Action::Run, all, true},
      {"after -- a dash is a folder", {"1", "--", "-b"}, Action::Run, all},
      {"an unknown option before --help is told", {"--bogus", "--help"}, Action::BadUsage, {}, false, "--bogus"},
      {"help", {"20001", "/b", "--help"}, Action::Help, {}},
      {"-h", {"-h"}, Action::Help, {}},
      {"version", {"--version"}, Action::Version, {}},
      {"unknown option", {"--photo", "1", "/b"}, Action::BadUsage, {}, false, "--photo"},
      {"no folder", {"20001"}, Action::BadUsage, {}, false, "缺少参数"},
      {"nothing at all", {}, Action::BadUsage, {}, false, "缺少参数"},
      {"three operands", {"1", "/b", "/c"}, Action::BadUsage, {}, false, "参数过多"},
      {"letters in the number", {"2000a", "/b"}, Action::BadUsage, {}, false, "2000a"},
      {"a blank in the number", {" 20001", "/b"}, Action::BadUsage, {}, false, "只能由数字组成"},
      {"a negative number", {"--", "-1", "/b"}, Action::BadUsage, {}, false, "只能由数字组成"},
      {"empty folder", {"1", ""}, Action::BadUsage, {}, false, "保存目录"},
  };
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliOptions o = ParseArguments(c.args);
    EXPECT_EQ(o.action, c.action);
    // Parts and json mean something only for a run, so they are compared only then.
    if (c.action == Action::Run) {
      EXPECT_EQ(o.parts, c.parts);
      EXPECT_EQ(o.json, c.json);
    }
    if (c.action == Action::BadUsage) {
      // A bad usage error must name the offending piece and fit on one line.
      EXPECT_NE(o.error.find(c.errorHas), std::string::npos) << o.error;
      EXPECT_EQ(o.error.find('\n'), std::string::npos) << "one line";
    }
  }
  // The operands land in qq and folder exactly as given; a relative folder such as "dl" stays
  // relative.
  const CliOptions o = ParseArguments({"20001", "dl"});
  EXPECT_EQ(o.qq, "20001");
  EXPECT_EQ(o.folder, "dl");
}

// A caught signal decides the status before anything else: SIGINT gives 130 and SIGTERM 143 (128
// plus 2 and 15) even with failures or nothing done. Without a signal, any failure gives 1, even
// when nothing was done. Nothing done and no failures gives 3, and a clean run gives 0.
TEST(CliOptions, ExitStatusFollowsTheWorstOutcome) {
  struct {
    int signal, failures;
    bool nothing;
    int code;
  } const cases[] = {
      {0, 0, false, 0},        {0, 3, false, 1},   {0, 0, true, 3},
      {0, 2, true, 1},         {SIGINT, 0, false, 130}, {SIGINT, 5, true, 130},
      {SIGTERM, 1, false, 143},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExitCodeFor(c.signal, c.failures, c.nothing), c.code)
        << c.signal << " " << c.failures << " " << c.nothing;
}

// Each line starts with the part's name in brackets. k/N is appended only when the text lacks it,
// and bytes, rate and time left follow after two blanks. Stopping replaces the whole line.
// Example: 36909875 bytes / 1048576 = 35.2 MiB and 65 s shows as 1:05. A rate of 2048 B/s shows as
// "2 KiB/s" with no decimal.
TEST(ProgressLines, ALineTellsWhatItKnows) {
  struct {
    const char* name;
    ProgressFacts facts;
    const char* line;
  } const cases[] = {
      {"a listing's free text", {"读取相册列表…", 0, 0, 0}, "[相册] 读取相册列表…"},
      {"k of N already in the text", {"相片 12/57", 12, 57, 0}, "[相册] 相片 12/57"},
      {"k of N added to a text without it", {"查找视频", 3, 20, 0}, "[相册] 查找视频 3/20"},
      {"bytes, rate and time left",
       {"相片 120/3000", 120, 3000, 36909875, false, 4.1 * 1024 * 1024, std::chrono::seconds(65)},
       "[相册] 相片 120/3000  35.2 MiB  4.1 MiB/s  剩余 1:05"},
      {"a slow rate in KiB/s",
       {"相片 1/2", 1, 2, 2048, false, 2048.0, std::nullopt},
       "[相册] 相片 1/2  2.0 KiB  2 KiB/s"},
      {"stopping", {"相片 1/2", 1, 2, 2048, true, 512.0, std::nullopt}, "[相册] 正在停止…"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLine("相册", c.facts), c.line) << c.name;
}

// A line is due on the first call, when the count enters a new tenth of the total, or 30 s after
// the last line. The jump from 100 to 420 crosses three tenths but gives one line. After the line
// at 5 s, 34 s is too soon and 35 s is due. A changed total counts as a new step and is due at
// once. With total 0 only the 30 s rule applies.
TEST(ProgressLines, PlainLinesComeEachTenthOrEveryThirtySeconds) {
  using Clock = PlainPacer::Clock;
  const Clock::time_point t0 = Clock::now();
  const auto at = [t0](int seconds) { return t0 + std::chrono::seconds(seconds); };
  PlainPacer pacer;
  EXPECT_TRUE(pacer.Due(at(0), 0, 1000)) << "the first";
  EXPECT_FALSE(pacer.Due(at(1), 50, 1000));
  EXPECT_FALSE(pacer.Due(at(2), 99, 1000));
  EXPECT_TRUE(pacer.Due(at(3), 100, 1000)) << "a tenth";
  EXPECT_FALSE(pacer.Due(at(4), 150, 1000));
  EXPECT_TRUE(pacer.Due(at(5), 420, 1000)) << "several tenths at once: one line";
  EXPECT_FALSE(pacer.Due(at(6), 430, 1000));
  EXPECT_FALSE(pacer.Due(at(34), 440, 1000));
  EXPECT_TRUE(pacer.Due(at(35), 440, 1000)) << "30 s without a line";
  EXPECT_FALSE(pacer.Due(at(36), 440, 1000));
  EXPECT_TRUE(pacer.Due(at(37), 0, 9)) << "another total: another step of the job";
  PlainPacer unknown;
  EXPECT_TRUE(unknown.Due(at(0), 0, 0));
  EXPECT_FALSE(unknown.Due(at(29), 5, 0));
  EXPECT_TRUE(unknown.Due(at(30), 6, 0));
}

// One photos job with one failure. The failure item holds a backslash and a double quote, and the
// message holds a CR LF blank line, so both summaries must carry these characters through.
BackupReport SampleReport() {
  BackupReport report;
  report.qq = "20001";
  report.accountFolder = "/b/20001";
  report.exitCode = 1;
  report.elapsed = std::chrono::seconds(75);
  JobReport photos;
  photos.part = "photos";
  photos.title = "相片下载";
  photos.message = "下载完成\r\n\r\n其中 1 张相片未能保存，最常见的原因：HTTP 404";
  photos.done = 9;
  photos.total = 9;
  photos.bytes = 1234;
  photos.failures.push_back({"旅行\\IMG_0001\"1.jpg", "HTTP 404"});
  report.jobs.push_back(photos);
  return report;
}

// The CR LF pairs become line breaks, the blank line between them is dropped, and the continuation
// is indented by four blanks. Failures are listed under their count with the job's title. The
// elapsed 75 s prints as 1:15.
TEST(ProgressLines, TheSummaryListsEveryFailureWithItsReason) {
  const std::string text = SummaryText(SampleReport());
  EXPECT_NE(text.find("[相片下载] 下载完成\n    其中 1 张相片未能保存"), std::string::npos) << text;
  EXPECT_NE(text.find("未能完成的项目（1）：\n  [相片下载] 旅行\\IMG_0001\"1.jpg：HTTP 404\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("用时 1:15，1 项未能完成"), std::string::npos) << text;
  EXPECT_NE(text.find("（退出状态 1）"), std::string::npos) << text;
}

TEST(ProgressLines, TheJsonSummaryIsValidAndComplete) {
  BackupReport report = SampleReport();
  // A tab and the control byte 0x01 make the JSON writer escape control characters. The parse must
  // succeed and the message must come back byte for byte.
  report.jobs[0].message += "\t\x01";
  const QByteArray json = QByteArray::fromStdString(SummaryJson(report));
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
  const QJsonObject o = doc.object();
  EXPECT_EQ(o["qq"].toString(), "20001");
  EXPECT_EQ(o["exitCode"].toInt(), 1);
  EXPECT_TRUE(o["stoppedBy"].isNull());
  const QJsonObject job = o["jobs"].toArray()[0].toObject();
  EXPECT_EQ(job["part"].toString(), "photos");
  EXPECT_EQ(job["message"].toString().toStdString(), report.jobs[0].message);
  EXPECT_EQ(job["bytes"].toInteger(), 1234);
  const QJsonObject failure = job["failures"].toArray()[0].toObject();
  EXPECT_EQ(failure["item"].toString().toStdString(), "旅行\\IMG_0001\"1.jpg");
  EXPECT_EQ(failure["reason"].toString(), "HTTP 404");
}

// Known leading bytes win over the address: "ftyp" at offset 4 gives .mp4 and "FLV" gives .flv.
// Otherwise the address's extension is used, lowercased, with query and fragment dropped. With
// neither, the result is .flv.
TEST(VideoFiles, TheExtensionComesFromTheBytesThenTheAddress) {
  const std::string mp4("\0\0\0\x20" "ftypisom", 12);
  struct {
    std::string head;
    const char* address;
    const char* extension;
  } const cases[] = {
      {mp4, "http://h/v/1_0.flv", ".mp4"},
      {"FLV\x01\x05", "http://h/v/1_1.mp4", ".flv"},
      {"????????", "http://h/v/clip.MP4?x=1", ".mp4"},
      {"????????", "http://h/v/clip.3gp#t", ".3gp"},
      {"", "http://h/v/play?vid=1", ".flv"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VideoFileExtension(c.head, c.address), c.extension) << c.address;
}

// Each test gets a fresh temporary directory. root can use tmp because members are initialized in
// declaration order.
class AccountFolder : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string root = tmp.path().toStdString();
};

// The trailing slash on root does not double in the shown path. The folder value uses backslash
// separators, as ToUtf8 of it shows. A missing parent is an error, and nothing is created for it.
TEST_F(AccountFolder, IsMadeInsideAFolderThatExists) {
  const AccountFolderOutcome made = PrepareAccountFolder(root + "/", "20001");
  EXPECT_EQ(made.error, "");
  EXPECT_EQ(made.shown, root + "/20001");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/20001"));
  EXPECT_EQ(ToUtf8(made.folder), root + "\\20001");

  const AccountFolderOutcome missing = PrepareAccountFolder(root + "/none", "20001");
  EXPECT_NE(missing.error.find("保存目录不存在"), std::string::npos) << missing.error;
  EXPECT_FALSE(std::filesystem::exists(root + "/none"));
}

TEST_F(AccountFolder, ThatCannotBeMadeIsSaidWithTheReason) {
  // Permission bits do not stop root, so the refusal below could not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  std::filesystem::create_directory(root + "/ro");
  ::chmod((root + "/ro").c_str(), 0555);
  // The 0555 directory refuses a new entry. The error names the full path and carries the system's
  // reason text.
  const AccountFolderOutcome made = PrepareAccountFolder(root + "/ro", "20001");
  EXPECT_NE(made.error.find("无法创建账号目录 " + root + "/ro/20001："), std::string::npos)
      << made.error;
  EXPECT_NE(made.error.find("Permission denied"), std::string::npos) << made.error;
}

// Both locks are taken in this process. The second is refused and reports this process's pid as
// the holder, and the refusal text names that pid. Destroying the first frees the lock.
TEST_F(AccountFolder, ItsLockRefusesASecondHolderAndNamesTheFirst) {
  const Text folder = ToGbk(root);
  auto first = LockAccountFolder(folder);
  ASSERT_TRUE(first->Held());
  // Another open of the file, as another process makes it: refused.
  auto second = LockAccountFolder(folder);
  EXPECT_FALSE(second->Held());
  EXPECT_TRUE(second->HeldByOther());
  EXPECT_EQ(second->HolderPid(), ::getpid());
  const std::string refusal = AccountLockRefusal("/b/20001", *second);
  EXPECT_NE(refusal.find("进程号 " + std::to_string(::getpid())), std::string::npos) << refusal;
  first.reset();
  EXPECT_TRUE(LockAccountFolder(folder)->Held()) << "let go with its holder";
}

// The child takes the lock, reports through the pipe and waits in pause. Without the pipe, the
// parent could test before the lock existed. After SIGKILL and waitpid, the lock must be free
// although the child never released it.
TEST_F(AccountFolder, AKilledHolderLeavesNoStaleLock) {
  const Text folder = ToGbk(root);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock(AccountLockPath(folder));
    const char byte = lock.Held() ? 'y' : 'n';
    // The write result is kept only to silence the unused-result warning. _exit after pause skips
    // atexit handlers and stdio flushing in the child.
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  {
    FileLock refused(AccountLockPath(folder));
    EXPECT_FALSE(refused.Held());
    EXPECT_EQ(refused.HolderPid(), child);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  FileLock after(AccountLockPath(folder));
  EXPECT_TRUE(after.Held());
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
