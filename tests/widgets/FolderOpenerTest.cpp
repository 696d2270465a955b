// Opening a folder through xdg-open without waiting for the file manager: how each end of the
// opener is told, and the message each gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "platform/FolderOpener.h"
#include "support/FakeFolderOpener.h"
#include "widgets/DesktopEffects.h"

namespace {

using Kind = FolderOpenFailure::Kind;

struct Case {
  const char* name;
  std::optional<int> exitCode;  // nullopt: no xdg-open on the PATH
  std::optional<Kind> kind;     // nullopt: opened
  int failureCode;
};

const Case kCases[] = {
    {"opened", 0, std::nullopt, 0},
    {"no method available", 3, Kind::NoMethod, 3},
    {"opener failed", 4, Kind::Failed, 4},
    {"no xdg-open", std::nullopt, Kind::NoOpener, 0},
};

TEST(FolderOpenerTest, EveryEndOfTheOpenerIsToldOnceWithItsReason) {
  QTemporaryDir folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFolderOpener opener(c.exitCode);
    int ends = 0;
    std::optional<FolderOpenFailure> told;
    OpenFolderInDesktop(folder.path(), [&](const std::optional<FolderOpenFailure>& failure) {
      ++ends;
      told = failure;
    });
    ASSERT_TRUE(FakeFolderOpener::WaitUntil([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    if (c.exitCode) EXPECT_EQ(opener.Opened(), folder.path()) << "the folder is its argument";
    ASSERT_EQ(told.has_value(), c.kind.has_value());
    if (!told) continue;
    EXPECT_EQ(told->kind, *c.kind);
    if (told->kind == Kind::Failed) EXPECT_EQ(told->exitCode, c.failureCode);
    if (told->kind == Kind::NoOpener) EXPECT_FALSE(told->detail.isEmpty());
  }
}

// Each failure names the folder and says its own reason; none blames the folder.
TEST(FolderOpenerTest, MessagesNameTheFolderAndTheReason) {
  const QString folder = QStringLiteral("/home/alice/20300");
  const FolderOpenFailure failures[] = {
      {Kind::NoOpener, 0, QStringLiteral("xdg-open: not found")},
      {Kind::NoMethod, 3, QString()},
      {Kind::Failed, 4, QString()},
      {Kind::Failed, -1, QString()},
  };
  QStringList messages;
  for (const FolderOpenFailure& f : failures) {
    const QString m = FolderNotOpenedMessage(folder, f);
    EXPECT_TRUE(m.startsWith(QStringLiteral("无法打开文件夹 /home/alice/20300：")))
        << m.toStdString();
    messages << m;
  }
  EXPECT_TRUE(messages[0].contains(QStringLiteral("xdg-utils")));
  EXPECT_TRUE(messages[1].contains(QStringLiteral("没有能打开文件夹的程序")));
  EXPECT_TRUE(messages[2].contains(QStringLiteral("退出码 4")));
  messages.removeDuplicates();
  EXPECT_EQ(messages.size(), 4);
}

}  // namespace
