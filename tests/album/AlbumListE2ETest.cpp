// The album listing through its handlers against the sample space: rows, counts, messages,
// requests, the double-click and the status bar.
#include <gtest/gtest.h>

#include <algorithm>

#include <QStatusBar>

#include "album/AlbumHandlers.h"
#include "net/ServiceHosts.h"
#include "platform/Gbk.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleAnswers.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

namespace {

class AlbumListE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    // A failed answer is tried again, as in the program, only without the long waits.
    Limits().backoff = std::chrono::milliseconds(5);
    Limits().throttleWait = std::chrono::milliseconds(20);
  }

  void List(const QString& qq) {
    window.SetQq(qq);
    space.ClearLog();
    desktop.messages.clear();
    ListAlbums(window.Albums());
  }

  // The album rows exactly as the model gives them, and the view shows them all.
  void ExpectAlbumRows(const sample::Account& account) {
    const std::vector<AlbumRow>& rows = window.albums->Rows();
    ASSERT_EQ(rows.size(), account.albums.size());
    EXPECT_EQ(window.albumList->RowCount(), static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const sample::Album& a = account.albums[i];
      EXPECT_EQ(rows[i].number, NumberToText(static_cast<long long>(i + 1)));
      EXPECT_EQ(rows[i].name, a.name);
      EXPECT_EQ(rows[i].cover, space.Url(a.cover));
      EXPECT_EQ(rows[i].total, NumberToText(static_cast<long long>(a.photos.size())));
      EXPECT_EQ(rows[i].id, a.id);
    }
  }
  // The photo rows of the given albums (indices), in order: all the photo download takes.
  void ExpectPhotoRows(const sample::Account& account, const std::vector<int>& albums) {
    const std::vector<PhotoRow>& rows = window.photos->Rows();
    std::size_t row = 0;
    for (int k : albums) {
      const sample::Album& a = account.albums[k];
      for (std::size_t j = 0; j < a.photos.size(); ++j, ++row) {
        const sample::Photo& p = a.photos[j];
        ASSERT_LT(row, rows.size());
        EXPECT_EQ(rows[row].number, NumberToText(static_cast<long long>(j + 1)));
        EXPECT_EQ(rows[row].name, p.name);
        EXPECT_EQ(rows[row].album, a.name);
        EXPECT_EQ(rows[row].uploadTime, p.uploadTime);
        EXPECT_EQ(rows[row].address, space.Url(p.path));
      }
    }
    EXPECT_EQ(rows.size(), row);
    EXPECT_EQ(window.photoList->RowCount(), static_cast<int>(row));
  }
  static std::vector<int> AllAlbums(const sample::Account& account) {
    std::vector<int> all;
    for (std::size_t k = 0; k < account.albums.size(); ++k) all.push_back(static_cast<int>(k));
    return all;
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestOverride<NetLimits> limits_;    // the test's own limits
  TestDesktop desktop;
  TestMainWindow window;
};

// 20007's first album has an id of bytes that are not GBK: its rows and its photo-list request
// carry them byte for byte.
TEST_F(AlbumListE2E, EveryAlbumAndEveryPhotoAsTheServiceListsThem) {
  for (const char* qq : {"20001", "20002", "20007", "20057"}) {
    SCOPED_TRACE(qq);
    const sample::Account& account = *sample::FindAccount(qq);
    List(QString::fromLatin1(qq));
    ExpectAlbumRows(account);
    ExpectPhotoRows(account, AllAlbums(account));
    // One album list, then one photo list per album, several at a time (so in any order).
    std::vector<std::string> expected;
    for (const sample::Album& a : account.albums)
      expected.push_back(std::string("/fcgi-bin/fcg_list_photo?uin=") + qq + "&albumid=" + a.id);
    std::vector<std::string> log = space.RequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), std::string("/fcgi-bin/fcg_list_album?uin=") + qq);
    log.erase(log.begin());
    std::sort(log.begin(), log.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(window.albumList->CurrentRow(), window.albumList->RowCount() - 1);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0], QStringLiteral("该QQ总共有 %1 个相册\r\n\r\n总共 %2 张相片")
                                       .arg(account.albums.size())
                                       .arg(window.photoList->RowCount()));
  }
}

TEST_F(AlbumListE2E, TypicalAccountNumbersSharedNamesAndTheEmptyAlbum) {
  List("20001");
  // Photo numbers restart per album; the two albums named 旅行 give rows of the same name; the
  // empty album 空相册 is listed without photo rows.
  const char* expected[][3] = {
      {"1", "IMG_0001", "旅行"}, {"2", "IMG_0002", "旅行"}, {"3", "IMG_0003", "旅行"},
      {"4", "IMG_0004", "旅行"}, {"1", "全家福", "家人"},   {"2", "生日 聚会", "家人"},
      {"3", "IMG_0001", "家人"}, {"1", "IMG_0001", "旅行"}, {"2", "IMG_0002", "旅行"},
  };
  ASSERT_EQ(window.photos->Count(), 9);
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(window.photos->At(r).number, expected[r][0]);
    EXPECT_EQ(window.photos->At(r).name, ToGbk(expected[r][1]));
    EXPECT_EQ(window.photos->At(r).album, ToGbk(expected[r][2]));
  }
  EXPECT_EQ(window.albums->At(3).name, ToGbk("空相册"));
  EXPECT_EQ(window.albums->At(3).total, "0");
  EXPECT_EQ(desktop.messages.value(0), QStringLiteral("该QQ总共有 4 个相册\r\n\r\n总共 9 张相片"));
}

TEST_F(AlbumListE2E, StatusBarTellsWhichAlbumIsReadAndClearsAfterwards) {
  QStringList shown;
  QObject::connect(window.statusBar, &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  List("20001");
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(shown.contains(QStringLiteral("相册 %1/4").arg(k))) << k;
  EXPECT_EQ(window.statusBar->currentMessage(), QString());
}

TEST_F(AlbumListE2E, ClosedSpaceAndUnknownNumbersGetTheNoAlbumMessage) {
  // A number typed with blanks passes the check and is sent with them; the service knows no such
  // account.
  for (const QString& qq : {QStringLiteral("20000"), QStringLiteral(" 20001")}) {
    List("20001");
    List(qq);
    EXPECT_EQ(window.albumList->RowCount(), 0) << qq.toStdString();
    EXPECT_EQ(window.photoList->RowCount(), 0);
    EXPECT_EQ(window.photos->Count(), 0);
    EXPECT_EQ(space.CountRequests("/fcgi-bin/fcg_list_album"), 1u);
    EXPECT_EQ(space.CountRequests("/fcgi-bin/fcg_list_photo"), 0u);
    EXPECT_EQ(
        desktop.messages,
        QStringList{QStringLiteral(
            "很遗憾，没有找到相册，可能该空间没有设置为允许所有人访问或没有相册的访问权限！")});
  }
}

TEST_F(AlbumListE2E, NumberOfOnlySpacesIsRefusedAfterTheListsAreEmptied) {
  for (const QString& qq : {QString(), QStringLiteral("   "), QStringLiteral("　 　")}) {
    List("20001");
    ASSERT_GT(window.photos->Count(), 0);
    List(qq);
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("请输入QQ号码！")});
    EXPECT_TRUE(space.RequestLog().empty());
    EXPECT_EQ(window.albumList->RowCount(), 0);
    EXPECT_EQ(window.photoList->RowCount(), 0);
    EXPECT_EQ(window.photos->Count(), 0);
  }
}

TEST_F(AlbumListE2E, SecondNumberLeavesNothingOfTheFirst) {
  List("20057");
  List("20015");
  const sample::Account& account = *sample::FindAccount("20015");
  ExpectAlbumRows(account);
  ExpectPhotoRows(account, AllAlbums(account));
}

TEST_F(AlbumListE2E, DoubleClickListsOneAlbumOnly) {
  const sample::Account& account = *sample::FindAccount("20001");
  List("20001");
  for (int k : {1, 2, 3, 0}) {
    SCOPED_TRACE(k);
    window.albumList->SetCurrentRow(k);
    space.ClearLog();
    desktop.messages.clear();
    ListAlbumPhotos(window.Albums());
    ExpectAlbumRows(account);  // the album list stays
    ExpectPhotoRows(account, {k});
    EXPECT_EQ(space.RequestLog(),
              std::vector<std::string>{"/fcgi-bin/fcg_list_photo?uin=20001&albumid=" +
                                       account.albums[k].id});
    EXPECT_EQ(
        desktop.messages,
        QStringList{QStringLiteral("该QQ总共有 %1 张相片").arg(account.albums[k].photos.size())});
  }
}

TEST_F(AlbumListE2E, DoubleClickWithoutCurrentRowAsksForTheEmptyAlbum) {
  List("20001");
  window.albumList->SetCurrentRow(-1);
  space.ClearLog();
  desktop.messages.clear();
  ListAlbumPhotos(window.Albums());
  EXPECT_EQ(space.RequestLog(),
            std::vector<std::string>{"/fcgi-bin/fcg_list_photo?uin=20001&albumid="});
  EXPECT_EQ(window.photoList->RowCount(), 0);
  EXPECT_EQ(window.photos->Count(), 0);
  EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("该QQ总共有 0 张相片")});
}

// The failed list is told with its reason and the numbers are said to be incomplete.
TEST_F(AlbumListE2E, FailedPhotoListGivesNoRowsAndTheListingGoesOn) {
  const sample::Account& account = *sample::FindAccount("20001");
  space.SetFault("/fcgi-bin/fcg_list_photo?uin=20001&albumid=" + account.albums[1].id,
                 sample::Fault::NotFound404);
  List("20001");
  ExpectAlbumRows(account);
  ExpectPhotoRows(account, {0, 2, 3});
  EXPECT_EQ(desktop.messages,
            QStringList{QStringLiteral("读取相册失败：HTTP 404（1 次读取未成功）\n"
                                       "已列出的 6 张相片可能不全")});
}

}  // namespace
