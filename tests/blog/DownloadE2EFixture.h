#pragma once
// A blog download through its real handler against the sample space, in a temporary folder: the
// window, the recorded messages, and what reached the server and the disk.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "blog/BlogHandlers.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

inline const QString kConfirmDownload = QStringLiteral(
    "点击确定开始下载日志，日志中图片过多或过大，可能造成软件假死，请耐心等待下载完成的提示即可，"
    "无需结束进程。");
inline const QString kDownloadDone = QStringLiteral("日志下载完成！");

class DownloadE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
  }

  // The save location box holds tmp + "/" + relative (UTF-8).
  void SaveUnder(const QString& relative) { window.SetSaveRoot(tmp.path() + "/" + relative); }
  // Fills the blog list with the account's rows as the catalogue lists them.
  void UseAccount(const char* qq, const std::function<bool(int)>& checked = nullptr) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    FillBlogRows(window.blogs, *account, checked);
  }
  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    DownloadBlogs(window.Blog());
  }
  // The account folder as the program forms it (GBK).
  Text AccountFolder() const {
    return FromQString(window.saveRootBox->text()) + FromQString(window.qqBox->text());
  }
  std::optional<Bytes> Read(const Text& relative) const {
    return files::ReadFile(AccountFolder() + "\\" + relative);
  }
  // Every file and folder under the temporary folder, as UTF-8 paths relative to it.
  std::set<std::string> Tree() const {
    std::set<std::string> found;
    QDirIterator it(tmp.path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found.insert(QDir(tmp.path()).relativeFilePath(it.next()).toStdString());
    return found;
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
};
