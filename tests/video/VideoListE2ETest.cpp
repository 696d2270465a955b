// The video listing through the real handler against the sample space on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QItemSelectionModel>
#include <QStatusBar>
#include <QTimer>

#include "net/ServiceHosts.h"
#include "platform/Gbk.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"
#include "video/VideoDiscovery.h"
#include "video/VideoHandlers.h"

namespace {

const std::string kTitleList = "/cgi-bin/blognew/blog_output_titlelist";
const std::string kArticle = "/cgi-bin/blognew/blog_output_data";

const sample::Account& Must(const char* qq) {
  const sample::Account* account = sample::FindAccount(qq);
  if (!account) throw std::runtime_error(qq);
  return *account;
}

}  // namespace

void PrintTo(const VideoRow& r, std::ostream* os) {
  *os << "{" << r.number << ", " << ToUtf8(r.title) << ", " << r.address << "}";
}

namespace {

class VideoListE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    // A failed answer is tried again, as in the program, only without the long waits.
    Limits().backoff = std::chrono::milliseconds(5);
    Limits().throttleWait = std::chrono::milliseconds(20);
  }

  void List(const QString& qq) {
    desktop.messages.clear();
    space.ClearLog();
    window.qqBox->setText(qq);
    ListVideos(window.Videos());
  }

  // The video rows, all the video window opens from; the view shows them all.
  std::vector<VideoRow> Rows() const {
    EXPECT_EQ(window.videoList->RowCount(), window.videos->Count());
    return window.videos->Rows();
  }

  // The rows an account should give: one per player, numbered over all articles, titles without
  // blanks, addresses as the page writes them.
  std::vector<VideoRow> ExpectedRows(const sample::Account& account) const {
    std::vector<VideoRow> rows;
    for (const sample::Article& a : account.articles)
      for (const std::string& video : a.videos)
        rows.push_back({NumberToText(rows.size() + 1), RemoveSpaces(sample::TitleListTitle(a)),
                        space.Url(video)});
    return rows;
  }

  std::vector<std::string> Requests(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& r : space.RequestLog())
      if (r.starts_with(prefix)) out.push_back(r);
    return out;
  }

  QString CountMessage(std::size_t n) const {
    return QString::fromStdString("该空间共有 " + std::to_string(n) + " 个视频");
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestOverride<NetLimits> limits_;    // the test's own limits
  TestDesktop desktop;
  TestMainWindow window;
};

TEST_F(VideoListE2ETest, FullPagesAskForOneMorePageThenEnd) {
  struct Case {
    const char* qq;
    int pages;  // pages requested, the empty one included
  } cases[] = {{"20015", 2}, {"20030", 3}, {"20001", 1}, {"20057", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qq);
    const sample::Account& account = Must(c.qq);
    List(QString::fromLatin1(c.qq));
    const ServiceHosts& hosts = Hosts();
    std::vector<std::string> expected;
    for (int p = 1; p <= c.pages; ++p)
      expected.push_back(
          TitleListRequestPath(c.qq, p, hosts.styleHost, hosts.imageHost, hosts.blogHost));
    EXPECT_EQ(Requests(kTitleList), expected);
    // Then one request per listed article: several at a time, so in any order.
    std::vector<std::string> articles;
    for (const sample::Article& a : account.articles)
      articles.push_back(ArticleRequestPath(c.qq, a.blogId));
    std::vector<std::string> asked = Requests(kArticle);
    std::sort(asked.begin(), asked.end());
    std::sort(articles.begin(), articles.end());
    EXPECT_EQ(asked, articles);
    // The title pass comes first, wholly.
    EXPECT_TRUE(space.RequestLog()[c.pages - 1].starts_with(kTitleList));

    ASSERT_EQ(window.titles->Count(), static_cast<int>(account.articles.size()));
    EXPECT_EQ(window.titleList->RowCount(), window.titles->Count());
    for (int r = 0; r < window.titles->Count(); ++r) {
      EXPECT_EQ(window.titles->At(r).number, NumberToText(r + 1));
      EXPECT_EQ(window.titles->At(r).blogId, account.articles[r].blogId);
    }
    EXPECT_EQ(Rows(), ExpectedRows(account));
    EXPECT_EQ(desktop.messages, QStringList{CountMessage(ExpectedRows(account).size())});
  }
}

// A title list that answers its first page whatever the offset ends at the page that repeats the
// one before it: the articles are listed once, and the pass does not go on for ever.
TEST_F(VideoListE2ETest, TitleListRepeatingItsPageEnds) {
  const sample::Account& account = Must("20020");
  ASSERT_TRUE(account.repeatsTitlePages);
  List("20020");
  EXPECT_EQ(Requests(kTitleList).size(), 2u);
  EXPECT_EQ(window.titles->Count(), 15);
  EXPECT_EQ(Requests(kArticle).size(), 15u);
  EXPECT_EQ(Rows(), (std::vector<VideoRow>{{"1", account.articles[2].title,
                                            space.Url(account.articles[2].videos[0])}}));
  EXPECT_EQ(desktop.messages, QStringList{CountMessage(1)});
}

TEST_F(VideoListE2ETest, PageTwoNumbersFrom16AndTwoPlayersGiveTwoRowsOfOneTitle) {
  const sample::Account& account = Must("20030");
  List("20030");
  EXPECT_EQ(window.titles->At(14).number, "15");
  EXPECT_EQ(window.titles->At(15).number, "16");
  EXPECT_EQ(window.titles->At(29).number, "30");
  const Text title16 = account.articles[15].title;
  const Text title30 = account.articles[29].title;
  EXPECT_EQ(Rows(), (std::vector<VideoRow>{
                        {"1", account.articles[1].title, space.Url(account.articles[1].videos[0])},
                        {"2", title16, space.Url(account.articles[15].videos[0])},
                        {"3", title16, space.Url(account.articles[15].videos[1])},
                        {"4", title30, space.Url(account.articles[29].videos[0])},
                    }));
  EXPECT_EQ(desktop.messages, QStringList{CountMessage(4)});
}

// The rows reach the lists as they are found, a title page or an article at a time, not all at
// the end; the title list's current row follows the article searched.
TEST_F(VideoListE2ETest, RowsReachTheListsAsTheyAreFound) {
  std::vector<int> titleBatches, videoBatches;
  QObject::connect(window.titles, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) {
                     titleBatches.push_back(last - first + 1);
                   });
  QObject::connect(window.videos, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) {
                     videoBatches.push_back(last - first + 1);
                   });
  std::vector<int> current;
  QObject::connect(window.titleList->selectionModel(), &QItemSelectionModel::currentRowChanged,
                   [&](const QModelIndex& now) {
                     if (now.isValid() && (current.empty() || current.back() != now.row()))
                       current.push_back(now.row());
                   });
  List("20030");
  // Two full pages, then the empty one; articles 2, 16 (two players) and 30 hold videos.
  EXPECT_EQ(titleBatches, (std::vector<int>{15, 15}));
  EXPECT_EQ(videoBatches, (std::vector<int>{1, 2, 1}));
  ASSERT_EQ(current.size(), 30u);
  for (int r = 0; r < 30; ++r) EXPECT_EQ(current[r], r);
  EXPECT_EQ(window.titleList->CurrentRow(), 29);
}

TEST_F(VideoListE2ETest, TitlesShowWithoutBlanks) {
  List("20002");
  const std::vector<VideoRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, ToGbk("春游记"));
  EXPECT_EQ(rows[1].title, ToGbk("全角空格"));
  EXPECT_EQ(Rows(), ExpectedRows(Must("20002")));
}

TEST_F(VideoListE2ETest, SecondPressEmptiesBothListsAndNumbersFromOne) {
  List("20030");
  const std::vector<VideoRow> first = Rows();
  List("20001");
  EXPECT_EQ(window.titles->Count(), 8);
  EXPECT_EQ(Rows(), ExpectedRows(Must("20001")));
  EXPECT_EQ(Rows().front().number, "1");
  List("20030");
  EXPECT_EQ(Rows(), first);
  EXPECT_EQ(window.titles->Count(), 30);
}

TEST_F(VideoListE2ETest, ClosedAccountAndAccountWithoutVideos) {
  List("20000");
  EXPECT_EQ(Requests(kTitleList).size(), 1u);
  EXPECT_TRUE(Requests(kArticle).empty());
  EXPECT_EQ(window.titles->Count(), 0);
  EXPECT_EQ(desktop.messages, QStringList{CountMessage(0)});

  List("99999");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(desktop.messages, QStringList{CountMessage(0)});
}

TEST_F(VideoListE2ETest, EmptyNumberIsRefusedAfterTheListsAreEmptied) {
  List("20001");
  ASSERT_GT(window.videos->Count(), 0);
  for (const QString& qq : {QString(), QStringLiteral(" 　 ")}) {
    List(qq);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(window.titles->Count(), 0);
    EXPECT_EQ(window.titleList->RowCount(), 0);
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("请输入QQ号码！")});
    EXPECT_TRUE(space.RequestLog().empty());
  }
}

TEST_F(VideoListE2ETest, FailedPagesEndThePassOrGiveNoRows) {
  const sample::Account& account = Must("20030");
  // Page 2 fails: the pass ends, the 15 articles of page 1 are still searched.
  space.SetFault(
      TitleListRequestPath("20030", 2, Hosts().styleHost, Hosts().imageHost, Hosts().blogHost),
      sample::Fault::NotFound404);
  List("20030");
  EXPECT_EQ(Requests(kTitleList).size(), 2u);
  EXPECT_EQ(Requests(kArticle).size(), 15u);
  EXPECT_EQ(Rows(), (std::vector<VideoRow>{{"1", account.articles[1].title,
                                            space.Url(account.articles[1].videos[0])}}));
  // Told as a failure, not as a space of one video.
  EXPECT_EQ(desktop.messages,
            QStringList{QStringLiteral("读取文章失败：HTTP 404（1 次读取未成功）\n"
                                       "已列出的 1 个视频可能不全")});

  // A failed article gives no rows; the pass goes on. A cut answer is tried again, as a file is.
  space.ClearFaults();
  space.SetFault(ArticleRequestPath("20030", account.articles[15].blogId),
                 sample::Fault::CutMidBody);
  List("20030");
  EXPECT_EQ(Requests(kArticle).size(), 30u + Limits().networkRetries);
  const std::vector<VideoRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1],
            (VideoRow{"2", account.articles[29].title, space.Url(account.articles[29].videos[0])}));
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(desktop.messages[0].startsWith(QStringLiteral("读取文章失败：")))
      << desktop.messages[0].toStdString();
  EXPECT_TRUE(desktop.messages[0].endsWith(QStringLiteral("已列出的 2 个视频可能不全")))
      << desktop.messages[0].toStdString();
}

TEST_F(VideoListE2ETest, StatusBarShowsThePassWhileRequestsRun) {
  space.SetLatencyMs(30);
  QStringList seen;
  QObject::connect(window.statusBar, &QStatusBar::messageChanged,
                   [&](const QString& text) { seen.push_back(text); });
  List("20015");
  EXPECT_TRUE(seen.contains(QStringLiteral("读取文章列表：第 2 页")))
      << seen.join("|").toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("查找视频 15/15"))) << seen.join("|").toStdString();
  // The credits come back when the job ends.
  EXPECT_TRUE(window.statusBar->currentMessage().isEmpty());
}

}  // namespace
