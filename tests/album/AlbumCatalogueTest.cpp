// The album catalogue's cuts, request paths, photo paths and texts, without windows.
#include <gtest/gtest.h>

#include <optional>

#include "album/AlbumCatalogue.h"
#include "album/PhotoPaths.h"
#include "platform/Gbk.h"

namespace {

using namespace std::string_literals;

// Chinese expectations are written in UTF-8 and turned into GBK, the encoding the cutters and
// paths compare in.
Text G(const char* utf8) { return ToGbk(utf8); }

TEST(AlbumCatalogue, RequestPathsCarryTheValuesAsGiven) {
  EXPECT_EQ(AlbumListPath("20001"), "/fcgi-bin/fcg_list_album?uin=20001");
  // Values go into the query unchanged: spaces are neither trimmed nor escaped, and an empty album
  // id still yields its key.
  EXPECT_EQ(AlbumListPath(" 2 0001"), "/fcgi-bin/fcg_list_album?uin= 2 0001");
  EXPECT_EQ(PhotoListPath("20001", "V12000111"),
            "/fcgi-bin/fcg_list_photo?uin=20001&albumid=V12000111");
  EXPECT_EQ(PhotoListPath("20001", ""), "/fcgi-bin/fcg_list_photo?uin=20001&albumid=");
}

TEST(AlbumCatalogue, AlbumRowsAreNumberedInAnswerOrder) {
  // One entry has CRLF breaks between its tags and the other is packed together, so the cut does
  // not depend on line breaks.
  const Text answer =
      "<data><albumnum>2</albumnum>\r\n<album>\r\n<id>A1</id>\r\n<name>" + G("旅行") +
      "</name>\r\n<pre>http://h/c1.jpg</pre>\r\n<total>4</total>\r\n</album>\r\n"
      "<album><id>A2</id><name> x </name><pre></pre><total>0</total></album></data>";
  // ASSERT_EQ stops the test before rows[1] is read when fewer than two rows come back.
  const std::vector<AlbumRow> rows = CutAlbumRows(answer);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "1");
  EXPECT_EQ(rows[0].name, G("旅行"));
  EXPECT_EQ(rows[0].cover, "http://h/c1.jpg");
  EXPECT_EQ(rows[0].total, "4");
  EXPECT_EQ(rows[0].id, "A1");
  EXPECT_EQ(rows[1].number, "2");
  EXPECT_EQ(rows[1].name, " x ");  // nothing trimmed
  EXPECT_EQ(rows[1].cover, "");
}

TEST(AlbumCatalogue, PhotoCellsComeFromTheirEntryOnly) {
  // The second entry's address lies after its </uploadtime>, outside the entry: not found, and
  // the first entry does not reach into the second.
  const Text answer =
      "<pic><name>IMG_0001</name><origin_url>http://h/1.jpg</origin_url>"
      "<uploadtime>2013-01-01 08:00:00</uploadtime></pic>"
      "<pic><name>" +
      G("生日 聚会") +
      "</name><uploadtime>t2</uploadtime><origin_url>http://h/2.jpg"
      "</origin_url></pic>";
  // The album name is an argument, copied into every row rather than cut from the answer.
  const std::vector<PhotoRow> rows = CutPhotoRows(answer, G("家人"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "1");
  EXPECT_EQ(rows[0].name, "IMG_0001");
  EXPECT_EQ(rows[0].album, G("家人"));
  EXPECT_EQ(rows[0].uploadTime, "2013-01-01 08:00:00");
  EXPECT_EQ(rows[0].address, "http://h/1.jpg");
  EXPECT_EQ(rows[1].number, "2");
  EXPECT_EQ(rows[1].name, G("生日 聚会"));
  EXPECT_EQ(rows[1].uploadTime, "t2");
  // entry2 is the second entry as the cutter bounds it, up to its </uploadtime>. Taking the
  // expected address from TextBetween on it leaves that helper's answer for a missing tag to the
  // helper.
  const Text entry2 = "<pic><name>" + G("生日 聚会") + "</name><uploadtime>t2</uploadtime>";
  EXPECT_EQ(rows[1].address, TextBetween(entry2, "<origin_url>", "</origin_url>"));
  EXPECT_EQ(rows[1].address.find("2.jpg"), Text::npos);
}

TEST(AlbumCatalogue, AnswersWithoutEntriesGiveNoRows) {
  // None of these holds a whole <album> or <pic> entry: an empty answer, a count alone, album
  // fields with no enclosing tag, and an unclosed <id>.
  for (const Text& answer : {Text(), Text("<data><albumnum>0</albumnum></data>"),
                             Text("<id>A1</id><name>n</name>"), Text("<total>3</total><id>x")}) {
    EXPECT_TRUE(CutAlbumRows(answer).empty()) << answer;
    EXPECT_TRUE(CutPhotoRows(answer, "a").empty()) << answer;
  }
}

TEST(AlbumCatalogue, MessagesAreTheProgramsTexts) {
  // Counts are inserted as plain decimals, and zero photos still gives the full sentence.
  EXPECT_EQ(AlbumCountMessage(4, 9), G("该QQ总共有 4 个相册\r\n\r\n总共 9 张相片"));
  EXPECT_EQ(AlbumCountMessage(1, 0), G("该QQ总共有 1 个相册\r\n\r\n总共 0 张相片"));
  EXPECT_EQ(NoAlbumMessage(),
            G("很遗憾，没有找到相册，可能该空间没有设置为允许所有人访问或没有相册的访问权限！"));
  EXPECT_EQ(AlbumPhotoCountMessage(3), G("该QQ总共有 3 张相片"));
}

TEST(AlbumCatalogue, DoneMessageTellsWhatWasAlreadyThereAndWhatFailed) {
  struct Case {
    int already, failed;
    std::string reason;
    const char* expected;
  } cases[] = {
      {0, 0, "", "下载完成"},
      {5, 0, "", "下载完成\n其中 5 张相片已在目录中，没有重新下载"},
      {0, 2, "HTTP 404", "下载完成\n其中 2 张相片未能保存，最常见的原因：HTTP 404"},
      {1, 3, "传输中断",
       "下载完成\n其中 1 张相片已在目录中，没有重新下载\n其中 3 "
       "张相片未能保存，最常见的原因：传输中断"},
  };
  // Each extra line appears only for a nonzero count, with the already-there line before the
  // failure line, joined by \n; the reason is pasted after the colon as given.
  for (const Case& c : cases)
    EXPECT_EQ(PhotosDoneMessage(c.already, c.failed, c.reason), G(c.expected)) << c.expected;
}

TEST(PhotoPaths, RunningNumberIsGluedToTheName) {
  // The running number follows the photo name with nothing between, so IMG_0001 and 3 give
  // IMG_00013.jpg; spaces in either name are kept.
  EXPECT_EQ(PhotoFilePath("D:\\dl12345", G("旅行"), "IMG_0001", "3"),
            std::optional<Text>("D:\\dl12345\\" + G("旅行") + "\\IMG_00013.jpg"));
  EXPECT_EQ(PhotoFilePath("D:\\dl12345", G("带 空格"), G("照片 一"), "12"),
            std::optional<Text>("D:\\dl12345\\" + G("带 空格") + "\\" + G("照片 一") + "12.jpg"));
  EXPECT_EQ(AlbumFolderPath("D:\\dl12345", G("旅行")),
            std::optional<Text>("D:\\dl12345\\" + G("旅行")));
  // A character whose second byte is 5C is one name, not two.
  const Text trail5C = "\x81\x5C"s;
  // A 5C trail byte must not split the name as a backslash would, in the album folder or in the
  // file name.
  EXPECT_EQ(PhotoFilePath("R", trail5C, trail5C, "1"),
            std::optional<Text>("R\\" + trail5C + "\\" + trail5C + "1.jpg"));
}

TEST(PhotoPaths, NamesThatLeaveTheirPlaceGetNoPath) {
  struct Case {
    Text album, photo;
  } cases[] = {
      {"..", "IMG_0001"}, {".", "IMG_0001"}, {"", "IMG_0001"},       {G("斜/杠"), "IMG"},
      {"a\\b", "IMG"},    {"C:", "IMG"},     {"ok", "..\\..\\evil"}, {"ok", "sub\\x"},
      {"ok", "a/b"},      {"\\abs", "x"},
  };
  for (const Case& c : cases) {
    // Every case must give no path; the streamed names label a failing case.
    EXPECT_EQ(PhotoFilePath("R", c.album, c.photo, "1"), std::nullopt) << c.album << " " << c.photo;
  }
  // AlbumFolderPath also turns down a dot-dot album name and one that holds a separator.
  EXPECT_EQ(AlbumFolderPath("R", ".."), std::nullopt);
  EXPECT_EQ(AlbumFolderPath("R", "a\\b"), std::nullopt);
  // A photo named ".." still gives a name of its own: "..1.jpg".
  EXPECT_EQ(PhotoFilePath("R", "ok", "..", "1"), std::optional<Text>("R\\ok\\..1.jpg"));
}

}  // namespace
