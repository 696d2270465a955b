// The plain-text export through its handler, after a real download from the sample space.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "blog/BlogHandlers.h"
#include "blog/TextExport.h"
#include "jobs/AccountLock.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("转换txt格式完成！");

class TextExportE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  // Lists the account (every row checked), downloads its pages and clears the messages.
  void Download(const char* qq) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
    FillBlogRows(window.blogs, *account);
    DownloadBlogs(window.Blog());
    desktop.messages.clear();
  }

  void Export() {
    desktop.messages.clear();
    ExportPlainText(window.Blog());
  }

  std::optional<Bytes> Read(const Text& relative) const {
    return files::ReadFile(accountFolder + "\\" + relative);
  }
  Text TextPath(int index) const {
    const sample::Article& a = account->articles[index];
    return G("txt\\") + (a.category.empty() ? "" : a.category + "\\") + a.title +
           NumberToText(index + 1) + ".txt";
  }
  // The sentence that only this article's page shows.
  Text OwnSentence(int index) const {
    return G("日志 ") + account->articles[index].blogId + G(" 的正文，第一段。");
  }

  std::set<std::string> FilesUnder(const QString& folder) const {
    std::set<std::string> found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found.insert(QDir(folder).relativeFilePath(it.next()).toStdString());
    return found;
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

TEST_F(TextExportE2E, RefusalsWriteNothing) {
  struct Case {
    QString qq;
    QString root;
    QString message;
  } cases[] = {
      {"", tmp.path() + "/dl", QStringLiteral("请先输入QQ号码并选择保存位置")},
      {"20001", "", QStringLiteral("请先输入QQ号码并选择保存位置")},
      {"20001", tmp.path() + "/dl", QStringLiteral("请先下载日志后再转换！")},
  };
  FillBlogRows(window.blogs, *sample::FindAccount("20001"));
  for (const Case& c : cases) {
    window.SetQq(c.qq);
    window.SetSaveRoot(c.root);
    Export();
    EXPECT_EQ(desktop.messages, QStringList{c.message});
    EXPECT_TRUE(FilesUnder(tmp.path()).empty());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  }
}

TEST_F(TextExportE2E, EveryRowCheckedOrNotGetsTheVisibleTextOfItsOwnPage) {
  Download("20001");
  // Marks play no part, nor does the order: uncheck some rows and sort the list.
  window.blogs->SetCheckMark(0, 0);
  window.blogs->SetCheckMark(5, 0);
  SortBlogList(window.Blog(), 3);
  Export();
  EXPECT_EQ(desktop.messages, QStringList{kDone});
  const int n = static_cast<int>(account->articles.size());
  EXPECT_EQ(window.blogList->CurrentRow(), n - 1);
  for (int i = 0; i < n; ++i) {
    const auto text = Read(TextPath(i));
    ASSERT_TRUE(text) << i;
    EXPECT_TRUE(ToUtf8Strict(*text)) << "GBK bytes " << i;
    EXPECT_NE(text->find(account->articles[i].title), Text::npos) << i;
    EXPECT_NE(text->find(OwnSentence(i)), Text::npos) << i;
    EXPECT_NE(text->find(G("全文完。")), Text::npos) << i;
    EXPECT_NE(text->find(G("返回目录")), Text::npos) << i;
    // The articles of 20001 hold pictures but no question mark: a picture leaves no "?".
    EXPECT_EQ(text->find('?'), Text::npos) << i;
    for (const char* markup : {"<", ">", "src=", "href", "&nbsp;", "<p>"})
      EXPECT_EQ(text->find(markup), Text::npos) << i << " " << markup;
    for (int j = 0; j < n; ++j) {
      if (j != i) EXPECT_EQ(text->find(OwnSentence(j)), Text::npos) << i << " shows " << j;
    }
  }
  // The saved pages stay as they were written.
  EXPECT_EQ(Read(G("生活\\春游1.html"))->find("</HEAD>"), Text::npos);
}

TEST_F(TextExportE2E, RowsWithoutAPageWriteNoTextAndAreCounted) {
  Download("20001");
  // 读书笔记's page is gone (the user deleted it): no text, and the catalogue says so.
  ASSERT_TRUE(files::DeleteFile(accountFolder + G("\\随笔\\读书笔记2.html")));
  // 无题 and 春游 have no category now: their pages stay where they were saved, and so do their
  // texts; a page of the same name in the account folder is no row's.
  SetBlogCell(window.blogs, 6, 2, "");
  SetBlogCell(window.blogs, 0, 2, "");
  ASSERT_TRUE(
      files::CopyFile(accountFolder + G("\\生活\\春游1.html"), accountFolder + G("\\春游1.html")));
  Export();
  EXPECT_EQ(desktop.messages,
            QStringList{kDone + QStringLiteral("\n其中 1 篇日志没有已下载的页面，未生成文本"
                                               "\n记录中的 1 个文件已不在目录中（如“随笔/读书笔记"
                                               "2.html”），已从 SHA256SUMS 中删去")});
  EXPECT_FALSE(Read(G("txt\\随笔\\读书笔记2.txt")));
  EXPECT_FALSE(Read(G("txt\\无题7.txt")));
  EXPECT_TRUE(Read(G("txt\\个人日记\\无题7.txt")));
  EXPECT_FALSE(Read(G("txt\\春游1.txt")));
  const auto spring = Read(G("txt\\生活\\春游1.txt"));
  ASSERT_TRUE(spring);
  EXPECT_NE(spring->find(OwnSentence(0)), Text::npos);
  // The row after the missing page has its own text, not the one shown before.
  const auto next = Read(TextPath(2));
  ASSERT_TRUE(next);
  EXPECT_NE(next->find(OwnSentence(2)), Text::npos);
  EXPECT_EQ(next->find(OwnSentence(0)), Text::npos);
}

TEST_F(TextExportE2E, TitlesWithBlanksAndSignsPairWithTheirPages) {
  Download("20002");
  Export();
  // Three titles name paths outside their folder: no page, so no text.
  EXPECT_EQ(desktop.messages,
            QStringList{kDone + QStringLiteral("\n其中 3 篇日志没有已下载的页面，未生成文本")});
  EXPECT_EQ(FilesUnder(tmp.path() + "/dl20002/txt"),
            (std::set<std::string>{"我的 分类/春 游 记1.txt", "杂项/全角　空格2.txt",
                                   "杂项/逗号,标题3.txt", "杂项/引号\"标题\"4.txt",
                                   "杂项/井号#问号?百分%和&5.txt", "杂项/大于>号6.txt"}));
  for (int i = 0; i < 6; ++i) EXPECT_NE(Read(TextPath(i))->find(OwnSentence(i)), Text::npos) << i;
  // 全角　空格 as a browser shows it: its title and the indents keep their U+3000, the no-break
  // spaces stay blanks one for one, only the ASCII blanks collapse; a line break for <br>, two
  // around a paragraph, a tab between cells; nothing of the hidden text or the script. CR LF.
  EXPECT_EQ(Read(TextPath(1)),
            G("『返回目录』\r\n\r\n\r\n\r\n\r\n"
              "全角　空格\r\n\r\n"
              "日志 20002002 的正文，第一段。\r\n\r\n"
              "　　这一段以两个全角空格开头，中文的段落都这样缩进。\r\n\r\n"
              "    这一段以四个不换行空格开头，中间有  两个，还有三个 普通空格。\r\n\r\n"
              "第一行\r\n第二行\r\n　　第三行前面是全角空格\r\n\r\n"
              "粗体 红字\r\n\r\n"
              "甲\t乙\r\n丙\t丁\r\n"
              "一\r\n二\r\n\r\n"
              "全文完。\r\n\r\n"
              "砚溪QQ空间下载器"));
}

TEST_F(TextExportE2E, EmptyListMakesOnlyTheTxtFolder) {
  window.SetQq("20001");
  ASSERT_TRUE(QDir().mkpath(tmp.path() + "/dl20001"));
  Export();
  EXPECT_EQ(desktop.messages, QStringList{kDone});
  EXPECT_TRUE(fs::is_directory(fs::path(tmp.path().toStdString()) / "dl20001" / "txt"));
  // Nothing but the folder's lock, which the export held while it ran.
  EXPECT_EQ(FilesUnder(tmp.path()), (std::set<std::string>{"dl20001/" + ToUtf8(AccountLockName())}));
}

}  // namespace
