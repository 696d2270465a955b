// The blog download through its handler against the sample space, where rows share a page name
// and where pages cannot be written.
#include <gtest/gtest.h>

#include <QDir>

#include <QTemporaryDir>
#include <filesystem>
#include <map>

#include "blog/BlogHandlers.h"
#include "blog/BlogPageChecks.h"
#include "blog/Ebook.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("日志下载完成！");

class BlogDownloadFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Limits().backoff = std::chrono::milliseconds(5);
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  void ListAccount(const char* qq, const std::function<bool(int)>& checked) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
    FillBlogRows(window.blogs, *account, checked);
  }
  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    DownloadBlogs(window.Blog());
  }
  std::optional<Bytes> Read(const Text& relative) const {
    return files::ReadFile(accountFolder + "\\" + relative);
  }
  fs::path Native(const Text& relative) const {
    return *files::NativePath(accountFolder + "\\" + relative);
  }
  QString LastMessage() const {
    return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
  }

  TestOverride<NetLimits> limits_;  // the test's own limits
  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

// Row 2 titled 日记1 and row 12 titled 日记 both give 日记12.html. Row 2 keeps the name, row 12's
// page goes to 日记12 (2).html, each with its own pictures whether or not row 12's arrive, and
// the index links each row to its own page.
TEST_F(BlogDownloadFaults, TwoRowsOfOnePageNameKeepBothPagesEachWithItsOwnPictures) {
  for (const bool laterPicturesFail : {true, false}) {
    SCOPED_TRACE(laterPicturesFail);
    ListAccount("20300", [](int row) { return row == 1 || row == 11; });
    const sample::Article& earlier = account->articles[1];
    const sample::Article& later = account->articles[11];
    ASSERT_EQ(earlier.pictures.size(), 4u);
    ASSERT_EQ(later.pictures.size(), 4u);
    SetBlogCell(window.blogs, 1, 1, G("日记1"));
    SetBlogCell(window.blogs, 11, 1, G("日记"));
    SetBlogCell(window.blogs, 1, 2, G("生活"));
    SetBlogCell(window.blogs, 11, 2, G("生活"));
    space.ClearFaults();
    if (laterPicturesFail)
      for (const std::string& picture : later.pictures)
        space.SetFault(picture, sample::Fault::NotFound404);
    Download();
    const QString renamed = QStringLiteral(
        "\n其中 1 篇日志因文件名与另一个相同，另存为带编号的名字，如“日记12 (2).html”");
    // The second time, 日记12 (2).html is where the catalogue holds row 12's page: nothing new
    // is saved under another name.
    EXPECT_EQ(
        LastMessage(),
        laterPicturesFail
            ? kDone + renamed + QStringLiteral("\n其中 4 张图片未能保存，最常见的原因：HTTP 404")
            : kDone);

    const Text first = G("生活\\日记12.html");
    const Text second = G("生活\\日记12 (2).html");
    EXPECT_NE(Read(first).value_or("").find(G("日记1</div>")), std::string::npos);
    EXPECT_NE(Read(second).value_or("").find(G("日记</div>")), std::string::npos);
    EXPECT_EQ(Read(second).value_or("").find(G("日记1</div>")), std::string::npos);
    ExpectOwnPictures(accountFolder, first, earlier, space, false);
    ExpectOwnPictures(accountFolder, second, later, space, laterPicturesFail);
    EXPECT_EQ(IndexTargets(accountFolder),
              (std::map<std::string, Text>{{G("日记1"), first}, {G("日记"), second}}));
    ExpectArchiveConsistent(*files::NativePath(accountFolder));
  }
}

// Pictures are named title + index over the whole download: 日记1 with picture 0 and 日记 with
// picture 10 both give 日记10. The later one is saved as 日记10 (2), and each page shows its own.
TEST_F(BlogDownloadFaults, TwoPicturesOfOneNameAreBothKept) {
  ListAccount("20300", [](int row) { return row <= 2; });  // 4 pictures each: 0-3, 4-7, 8-11
  SetBlogCell(window.blogs, 0, 1, G("日记1"));
  SetBlogCell(window.blogs, 2, 1, G("日记"));
  for (int row : {0, 2}) SetBlogCell(window.blogs, row, 2, G("生活"));
  Download();
  EXPECT_EQ(LastMessage(),
            kDone + QStringLiteral("\n其中 2 张图片因文件名与另一个相同，另存为带编号的"
                                   "名字，如“日记10 (2).jpg”"));
  for (const char* file :
       {"生活\\日记10.jpg", "生活\\日记11.GIF", "生活\\日记10 (2).jpg", "生活\\日记11 (2).jpg"})
    EXPECT_TRUE(fs::is_regular_file(Native(G(file)))) << file;
  ExpectOwnPictures(accountFolder, G("生活\\日记11.html"), account->articles[0], space, false);
  ExpectOwnPictures(accountFolder, G("生活\\日记3.html"), account->articles[2], space, false);
  ExpectArchiveConsistent(*files::NativePath(accountFolder));
}

// A page that cannot be written is counted and told, like a picture that cannot be saved.
TEST_F(BlogDownloadFaults, PagesThatCannotBeWrittenAreToldOnTheSecondLine) {
  struct Case {
    const char* name;
    bool pictureFails;
    QString message;
  } cases[] = {
      {"page only", false,
       kDone + QStringLiteral(
                   "\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件（Is a directory）")},
      {"page and picture", true,
       kDone + QStringLiteral("\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件（Is a "
                              "directory）\n其中 1 张图片未能保存，最常见的原因：HTTP 404")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a folder of its own: a picture saved by the first is not asked for again.
    window.SetSaveRoot(tmp.path() + "/" + QString::fromLatin1(c.name).replace(' ', '_') + "/dl");
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/" + QString::fromLatin1(c.name).replace(' ', '_')));
    ListAccount("20001", [](int row) { return row < 3; });
    accountFolder = FromQString(window.saveRootBox->text()) + "20001";
    const sample::Article& blocked = account->articles[0];
    const Text pagePath = blocked.category + "\\" + blocked.title + "1.html";
    // A folder holds the page's name: the write fails.
    fs::create_directories(Native(pagePath));
    space.ClearFaults();
    if (c.pictureFails)
      space.SetFault(account->articles[2].pictures[0], sample::Fault::NotFound404);
    Download();
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_TRUE(fs::is_directory(Native(pagePath)));
    // Its pictures and the other pages are saved as ever.
    EXPECT_TRUE(fs::is_regular_file(Native(blocked.category + "\\" + blocked.title + "0.jpg")));
    const sample::Article& second = account->articles[1];
    EXPECT_TRUE(Read(second.category + "\\" + second.title + "2.html"));
  }
}

}  // namespace

namespace {

// Every end is told: when 目录.html, the catalogue or SHA256SUMS cannot be written (a folder of
// that name lies where the file goes), the download still ends with its message, which names the
// folder and the system's reason, and every page and picture it saved stays.
TEST_F(BlogDownloadFaults, AnIndexOrCatalogueThatCannotBeWrittenIsTold) {
  struct Case {
    const char* blocked;  // below the account folder
    const char* told;
  } cases[] = {
      {"目录.html", "目录.html 未能写入："},
      {"SHA256SUMS", "文件记录或 SHA256SUMS 未能写入："},
      {"QQ空间下载器文件记录.sqlite", "文件记录或 SHA256SUMS 未能写入："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    window.SetSaveRoot(tmp.path() + "/" + QString::fromUtf8(c.blocked).left(3) + "/dl");
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/" + QString::fromUtf8(c.blocked).left(3)));
    ListAccount("20001", [](int row) { return row < 3; });
    accountFolder = FromQString(window.saveRootBox->text()) + "20001";
    fs::create_directories(Native(G(c.blocked)) / "keep");
    Download();
    ASSERT_EQ(desktop.messages.size(), 2);
    const QString done = LastMessage();
    EXPECT_TRUE(done.startsWith(kDone)) << done.toStdString();
    EXPECT_TRUE(done.contains(QString::fromUtf8(c.told))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("Is a directory"))) << done.toStdString();
    EXPECT_TRUE(done.contains(ToQString(accountFolder))) << done.toStdString();
    for (int k = 0; k < 3; ++k) {
      const sample::Article& a = account->articles[k];
      EXPECT_TRUE(Read(a.category + "\\" + a.title + NumberToText(k + 1) + ".html")) << k;
    }
    ExpectOwnPictures(accountFolder, account->articles[0].category + "\\" +
                                         account->articles[0].title + "1.html",
                      account->articles[0], space, false);
  }
}

}  // namespace
