// The blog download's account folder, checked once before anything is fetched: a folder that
// cannot be made, and a save location that GBK cannot hold, stop the job with a message that
// tells why; nothing is fetched and nothing is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "DownloadE2EFixture.h"
#include "jobs/AccountFolderCheck.h"

namespace {

namespace fs = std::filesystem;

fs::path Native(const QString& utf8) { return fs::path(utf8.toStdString()); }

class SaveLocation : public DownloadE2E {};

TEST_F(SaveLocation, FolderThatCannotBeMadeIsToldWithItsReasonAndNothingIsFetched) {
  struct Case {
    const char* name;
    const char* saveRoot;  // below the temporary folder
    int error;             // what the system answers when the account folder is made
    std::function<void(const QString& tmp)> prepare;
  };
  const Case cases[] = {
      {"parent missing", "missing/dl", ENOENT, nullptr},
      {"parent is a file", "file/dl", ENOTDIR,
       [](const QString& at) { std::ofstream(Native(at + "/file")) << "x"; }},
      {"a file holds the account folder's name", "dl", EEXIST,
       [](const QString& at) { std::ofstream(Native(at + "/dl20001")) << "x"; }},
      {"parent not writable", "ro/dl", EACCES,
       [](const QString& at) {
         fs::create_directory(Native(at + "/ro"));
         fs::permissions(Native(at + "/ro"), fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error == EACCES && ::geteuid() == 0) continue;  // root may write anywhere
    // Each case in a folder of its own.
    const QString at = QStringLiteral("case%1").arg(++n);
    ASSERT_TRUE(QDir(tmp.path()).mkdir(at));
    if (c.prepare) c.prepare(tmp.path() + "/" + at);
    UseAccount("20001");
    SaveUnder(at + "/" + QString::fromUtf8(c.saveRoot));
    const std::set<std::string> before = Tree();
    Download();
    ASSERT_EQ(desktop.messages.size(), 2);
    EXPECT_EQ(desktop.messages[0], kConfirmDownload);
    const QString& told = desktop.messages[1];
    const QString folder = window.saveRootBox->text() + "20001";
    EXPECT_TRUE(told.startsWith(FolderNotCreatedMessage(folder, QString()))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(c.error))))
        << told.toStdString();
    EXPECT_TRUE(space.RequestLog().empty());
    EXPECT_EQ(window.pictures->Count(), 0);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(SaveLocation, FolderMadeOneLevelBelowAnExistingSaveLocation) {
  ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("下载")));
  UseAccount("20001", [](int row) { return row == 1; });
  SaveUnder(QStringLiteral("下载/"));
  Download();
  EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  EXPECT_TRUE(fs::is_regular_file(Native(tmp.path() + "/下载/20001/随笔/读书笔记2.html")));
}

// A save location that GBK cannot hold is never altered to fit: …/x😀/dl once became …/x?/dl
// and the download went into an existing folder x?.
TEST_F(SaveLocation, TextThatGbkCannotHoldIsRefusedAndNothingIsTouched) {
  struct Case {
    const char* name;
    QString saveRoot;  // below the temporary folder
    QString qq;
  };
  const Case cases[] = {
      {"emoji in a folder of the save location", QStringLiteral("x😀/dl"), "20001"},
      {"emoji at the end of the save location", QStringLiteral("x😀"), "20001"},
      {"character without a GBK form in the QQ number", QStringLiteral("x/dl"),
       QStringLiteral("20001☃")},
  };
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("x?")));
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("x😀")));
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("x")));
  std::ofstream(Native(tmp.path() + "/x?/keep.txt")) << "mine";
  const std::set<std::string> before = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseAccount("20001");
    window.SetQq(c.qq);
    SaveUnder(c.saveRoot);
    Download();
    EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, UnholdableInputMessage()}));
    EXPECT_TRUE(space.RequestLog().empty());
    EXPECT_EQ(Tree(), before);
  }
  std::ifstream kept(Native(tmp.path() + "/x?/keep.txt"));
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "mine");
}

TEST_F(SaveLocation, QuestionMarkThatWasTypedIsKept) {
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("x?")));
  UseAccount("20001", [](int row) { return row == 1; });
  SaveUnder(QStringLiteral("x?/dl"));
  Download();
  EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  EXPECT_TRUE(fs::is_regular_file(Native(tmp.path() + "/x?/dl20001/随笔/读书笔记2.html")));
}

}  // namespace
