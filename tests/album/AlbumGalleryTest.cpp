// The gallery page from photo rows, without windows: links that reach any name, names that stay
// text, albums of one name in one section, photos not on disk told without a thumbnail.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "album/AlbumGallery.h"
#include "platform/Gbk.h"

namespace {

Text G(const char* utf8) { return ToGbk(utf8); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GalleryLink, EscapesWhatALinkWouldReadOtherwise) {
  struct Case {
    Text path;
    std::string link;
  } cases[] = {
      {G("旅行\\IMG_00011.jpg"), "旅行/IMG_00011.jpg"},
      {G("带 空格\\照片 一1.jpg"), "带%20空格/照片%20一1.jpg"},
      {G("井号#问号?百分%25\\照片 #1?1.jpg"), "井号%23问号%3F百分%2525/照片%20%231%3F1.jpg"},
      {G("#开头的相册\\a&b <c>1.jpg"), "%23开头的相册/a%26b%20%3Cc%3E1.jpg"},
      {G("引号\"与'\\x1.jpg"), "引号%22与%27/x1.jpg"},
      {G("a\\b\\c.jpg"), "a/b/c.jpg"},
      {G("乗\\x.jpg"), "乗/x.jpg"},  // 乗 is 81 5C: one name, not two
      {G("全角　空格\\y.jpg"), "全角　空格/y.jpg"},
      {"\x80\\x.jpg", ""},
      {"a\\\\x.jpg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GalleryLink(c.path), c.link) << ToUtf8(c.path);
}

TEST(BuildAlbumGallery, AlbumsWithTheirPhotosNamesAndTimes) {
  const std::vector<GalleryPhoto> photos = {
      {G("旅行"), "IMG_0001", "2013-01-01 08:00:00", G("旅行\\IMG_00011.jpg"), {}},
      {G("家人"), G("生日 聚会"), "2013-02-02 09:00:00", G("家人\\生日 聚会2.jpg"), {}},
      // A second album of the first's name: its photo shares the first's file name.
      {G("旅行"), "IMG_0001", "2013-03-03 10:00:00", {}, "与另一张相片的文件名相同"},
      {G("<b>&\"'"), "a<i>b", "<t>", G("x\\y.jpg"), {}},
  };
  const std::string page = BuildAlbumGallery("20001", photos);
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"));
  EXPECT_NE(page.find("<title>相册目录 - QQ 20001</title>"), std::string::npos);
  EXPECT_NE(page.find("QQ 20001：3 个相册，已保存 3 张相片，1 张未保存"), std::string::npos)
      << page;
  // One section per album name, in the order of the first photo.
  EXPECT_EQ(Count(page, "<section id="), 3u);
  const std::size_t travel = page.find("<h2>旅行<small>1 张，1 张未保存</small></h2>");
  const std::size_t family = page.find("<h2>家人<small>1 张</small></h2>");
  ASSERT_NE(travel, std::string::npos) << page;
  ASSERT_NE(family, std::string::npos) << page;
  EXPECT_LT(travel, family);
  // Thumbnails are the files, lazily loaded; each links to its file.
  EXPECT_EQ(Count(page, "<img "), 3u);
  EXPECT_EQ(Count(page, "loading=\"lazy\""), 3u);
  EXPECT_NE(page.find("<a href=\"家人/生日%20聚会2.jpg\"><img src=\"家人/生日%20聚会2.jpg\" "
                      "alt=\"生日 聚会\" loading=\"lazy\""),
            std::string::npos);
  EXPECT_NE(page.find("上传时间：2013-02-02 09:00:00"), std::string::npos);
  // The photo not on disk: its name, time and why, no thumbnail and no link.
  EXPECT_NE(page.find("<div class=\"none\">未保存</div><figcaption>IMG_0001<span class=\"time\">"
                      "上传时间：2013-03-03 10:00:00</span><span class=\"why\">与另一张相片的文件名"
                      "相同</span>"),
            std::string::npos)
      << page;
  // Names are text, never markup.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_NE(page.find("alt=\"a&lt;i&gt;b\""), std::string::npos);
}

TEST(BuildAlbumGallery, NoPhotosSaysSo) {
  const std::string page = BuildAlbumGallery("20000", {});
  EXPECT_NE(page.find("QQ 20000：0 个相册，已保存 0 张相片"), std::string::npos);
  EXPECT_NE(page.find("这次下载没有列出任何相片。"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
}

TEST(BuildAlbumGallery, NameThatIsNoGbkFileIsNotLinked) {
  const std::string page =
      BuildAlbumGallery("1", {{"a", "b", "t", "a\\\x80", {}}, {"", "", "t", "c\\d.jpg", {}}});
  EXPECT_EQ(Count(page, "<img "), 1u);
  EXPECT_NE(page.find("（无名相册）"), std::string::npos);
  EXPECT_NE(page.find("（无名相片）"), std::string::npos);
}

}  // namespace
