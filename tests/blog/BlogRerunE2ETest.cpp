// A blog download run again over what an earlier one saved, through its handler against the
// sample space: nothing saved is written over by another article's file, every article keeps
// exactly one page, pictures on disk are not fetched again, and a stopped re-run leaves every
// earlier page showing its pictures from disk. sha256sum -c passes after each.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "blog/BlogHandlers.h"
#include "blog/BlogPageChecks.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/SampleRows.h"
#include "support/StopWhen.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("日志下载完成！");

class BlogRerun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
    // A window on the screen, so the stop button is a button one can click.
    window.show();
  }

  void UseAccount(const char* qq) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
  }
  // The rows of the given articles (by index), numbered from 1 in that order, as a listing at a
  // time when only they were there gives them.
  void ListArticles(const std::vector<std::size_t>& indexes) {
    std::vector<BlogRow> rows;
    for (std::size_t i : indexes) {
      const sample::Article& a = account->articles[i];
      rows.push_back({NumberToText(static_cast<long long>(rows.size()) + 1), a.title, a.category,
                      a.pubTime, a.blogId});
    }
    window.blogs->SetRows(std::move(rows), true);
  }
  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    DownloadBlogs(window.Blog());
  }
  fs::path Native() const { return *files::NativePath(accountFolder); }
  // Every page below the account folder (目录.html aside), UTF-8 and relative.
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (const auto& e : fs::recursive_directory_iterator(Native())) {
      const std::string path = fs::relative(e.path(), Native()).string();
      if (e.is_regular_file() && path.ends_with(".html") && path != "目录.html") pages.push_back(path);
    }
    return pages;
  }
  // The one page that holds the article's own sentence; fails when there are none or several.
  std::string PageOf(std::size_t article) const {
    const Text own = G("日志 ") + account->articles[article].blogId;
    std::vector<std::string> found;
    for (const std::string& page : Pages()) {
      const auto text = files::ReadFile(accountFolder + "\\" + ReplaceAll(ToGbk(page), "/", "\\"));
      if (text && text->find(own) != std::string::npos) found.push_back(page);
    }
    EXPECT_EQ(found.size(), 1u) << "pages of article " << article;
    return found.empty() ? std::string() : found.front();
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

// Two articles titled 无题 in one category: downloading both, then only the second, leaves each
// page with its own pictures. The second run names the second article's pictures 无题0..3, the
// first article's files: they are not written over, and nothing is fetched again.
TEST_F(BlogRerun, TwoArticlesOfOneTitleEachKeepTheirOwnPicturesAndPage) {
  UseAccount("20300");
  ListArticles({0, 1});
  for (int row : {0, 1}) {
    SetBlogCell(window.blogs, row, 1, G("无题"));
    SetBlogCell(window.blogs, row, 2, G("日记"));
  }
  Download();
  ASSERT_EQ(desktop.messages.value(1), kDone);
  ExpectOwnPictures(accountFolder, G("日记\\无题1.html"), account->articles[0], space, false);
  ExpectOwnPictures(accountFolder, G("日记\\无题2.html"), account->articles[1], space, false);

  window.blogs->SetCheckMark(0, 0);
  Download();
  EXPECT_EQ(desktop.messages.value(1), kDone);
  EXPECT_EQ(space.CountRequests("/pic/"), 0u);
  EXPECT_EQ(space.CountRequests("/cgi-bin/blognew/blog_output_data"), 1u);
  ExpectOwnPictures(accountFolder, G("日记\\无题1.html"), account->articles[0], space, false);
  ExpectOwnPictures(accountFolder, G("日记\\无题2.html"), account->articles[1], space, false);
  EXPECT_EQ(Pages().size(), 2u);
  ExpectArchiveConsistent(Native());
}

// A blog that gains an article on top: every older article's number grows by one, and with it
// the name a first run would give its page. Each article still has exactly one page, at the path
// it was first saved to; only the new article's pictures are fetched.
TEST_F(BlogRerun, BlogThatGainsAnArticleOnTopKeepsEveryArticleInOnePage) {
  UseAccount("20001");
  std::vector<std::size_t> older;
  for (std::size_t i = 1; i < account->articles.size(); ++i) older.push_back(i);
  ListArticles(older);
  Download();
  ASSERT_EQ(desktop.messages.value(1), kDone);
  std::map<std::size_t, std::string> firstPages;
  for (std::size_t i : older) firstPages[i] = PageOf(i);

  std::vector<std::size_t> all = older;
  all.insert(all.begin(), 0);
  ListArticles(all);
  Download();
  EXPECT_EQ(desktop.messages.value(1), kDone);
  EXPECT_EQ(Pages().size(), account->articles.size());
  for (std::size_t i : older) EXPECT_EQ(PageOf(i), firstPages[i]) << i;
  EXPECT_EQ(PageOf(0), "生活/春游1.html");
  // The new article's two pictures, nothing else: the first of them is also the last article's,
  // whose file stays its own.
  EXPECT_EQ(space.CountRequests("/pic/"), account->articles[0].pictures.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string page = PageOf(all[i]);
    ExpectOwnPictures(accountFolder, ReplaceAll(ToGbk(page), "/", "\\"), account->articles[all[i]],
                      space, false);
    // The index links every row to its own page.
    EXPECT_EQ(IndexTargets(accountFolder)[account->articles[all[i]].title],
              ReplaceAll(ToGbk(page), "/", "\\"));
  }
  ExpectArchiveConsistent(Native());
}

// A re-run that brings thirty new articles is stopped while their pictures arrive. Every page the
// first run saved still shows its pictures from disk, every new page written shows those that
// arrived and the rest from the web, and 目录.html links every page on disk.
TEST_F(BlogRerun, ReRunStoppedInItsPicturePassLeavesEveryEarlierPageShowingItsPictures) {
  UseAccount("20300");
  std::vector<std::size_t> first, second;
  for (std::size_t i = 0; i < 30; ++i) first.push_back(i);
  for (std::size_t i = 0; i < 60; ++i) second.push_back(i);
  ListArticles(first);
  Download();
  ASSERT_EQ(desktop.messages.value(1), kDone);

  ListArticles(second);
  space.SetLatencyMs(20);
  StopWhen stop(window.statusBar, [this] { return space.CountRequests("/pic/") >= 20; });
  Download();
  ASSERT_TRUE(stop.ClickedAt());
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_TRUE(desktop.messages[1].startsWith(QStringLiteral("日志下载已停止")))
      << desktop.messages[1].toStdString();
  for (std::size_t i : first) {
    const Text page = account->articles[i].category + "\\" + account->articles[i].title +
                      NumberToText(static_cast<int>(i) + 1) + ".html";
    ExpectOwnPictures(accountFolder, page, account->articles[i], space, false);
  }
  // Every page on disk is linked, and every link reaches its page.
  const std::map<std::string, Text> targets = IndexTargets(accountFolder);
  EXPECT_EQ(targets.size(), Pages().size());
  for (const auto& [title, page] : targets)
    EXPECT_TRUE(fs::is_regular_file(*files::NativePath(accountFolder + "\\" + page))) << title;
  ExpectArchiveConsistent(Native());
}

}  // namespace
