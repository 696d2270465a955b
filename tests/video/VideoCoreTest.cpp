// Video discovery and the capture window's rules without windows: requests, cuts, display names,
// the cache scan and the copy path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "video/CacheScan.h"
#include "video/VideoDiscovery.h"

namespace fs = std::filesystem;

namespace {

Text G(const char* utf8) { return ToGbk(utf8); }

// One entry of a title-list page as the service writes it: script text, quotes behind backslashes.
Text TitleEntry(const char* titleUtf8, const char* blogId) {
  return G("<li><input type=\\\"checkbox\\\" onclick=\\\"return false;\\\" /><span title=\\\"") +
         G(titleUtf8) + G(" -- 发表于 2013-04-01 10:20\\\"><a onclick=\\\"selectBlog(") + blogId +
         G(");return false;\\\">t</a></span><!-- 右边功能选项 --><span>评论</span></li>\\r\\n");
}

TEST(VideoDiscoveryTest, TitleListRequestIsExact) {
  const Text fixed =
      "/cgi-bin/blognew/blog_output_titlelist?uin=20001&vuin=0&property=GoRE&getall=1"
      "&styledm=s.example&imgdm=i.example&bdm=b.example&category=&num=15&sorttype=0&arch=0&from=";
  struct Case {
    long long page;
    const char* from;
  } cases[] = {{1, "0"}, {2, "15"}, {3, "30"}, {11, "150"}};
  for (const Case& c : cases)
    EXPECT_EQ(TitleListRequestPath("20001", c.page, "s.example", "i.example", "b.example"),
              fixed + c.from + "&maxlen=68&v=1");
  // The number goes in as typed.
  EXPECT_EQ(TitleListRequestPath(" 1 2", 1, "s", "i", "b").substr(0, 51),
            "/cgi-bin/blognew/blog_output_titlelist?uin= 1 2&vui");
  EXPECT_EQ(ArticleRequestPath("20001", "20001003"),
            "/cgi-bin/blognew/blog_output_data?uin=20001&blogid=20001003");
}

TEST(VideoDiscoveryTest, TitleEntriesGiveNumberTitleWithoutSpacesAndIdentifier) {
  const Text page = G("_Callback(\"<ul>\\r\\n") + TitleEntry("春 游　记", "2001") +
                    TitleEntry("读书", "2002") + TitleEntry("a\tb", "2003") + "</ul>\");";
  const std::vector<TitleRow> rows = CutTitleRows(page, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].number, "16");
  EXPECT_EQ(rows[0].title, G("春游记"));  // half- and full-width blanks gone
  EXPECT_EQ(rows[0].blogId, "2001");
  EXPECT_EQ(rows[1].number, "17");
  EXPECT_EQ(rows[1].title, G("读书"));
  EXPECT_EQ(rows[2].title, "a\tb");  // other white space stays
  EXPECT_EQ(rows[2].blogId, "2003");
}

TEST(VideoDiscoveryTest, PagesWithoutEntries) {
  EXPECT_TRUE(CutTitleRows("", 1).empty());
  EXPECT_TRUE(CutTitleRows(G("_Callback(\"<ul></ul>\");"), 1).empty());
  // An entry without its end marker is no entry.
  EXPECT_TRUE(CutTitleRows(G("return false;<span title=\\\"x -- 发表于"), 1).empty());
}

TEST(VideoDiscoveryTest, PlayerEntriesGiveAddressesInPageOrder) {
  const Text page =
      "<p>a</p><p><embed enablecontextmenu=\"False\" src=\"http://h/v/1.flv\" width=\"480\">"
      "</embed></p>\r\n<p><embed enablecontextmenu=\"False\"\r\n src=\"http://h/v/2.flv\" "
      "w=\"1\"></embed></p><p><embed enablecontextmenu=\"False\" data=\"x\"></embed></p>";
  const std::vector<Text> addresses = CutVideoAddresses(page);
  ASSERT_EQ(addresses.size(), 3u);
  EXPECT_EQ(addresses[0], "http://h/v/1.flv");
  EXPECT_EQ(addresses[1], "http://h/v/2.flv");  // across a line break
  // Without the left marker the cut starts at byte 4 of the entry and runs to the first quote
  // followed by a blank: still a row, with that text as its address.
  EXPECT_EQ(addresses[2], "blecontextmenu=\"False");
  EXPECT_TRUE(CutVideoAddresses("<p>no players</p>").empty());
}

TEST(VideoDiscoveryTest, CountMessage) {
  EXPECT_EQ(VideoCountMessage(0), G("该空间共有 0 个视频"));
  EXPECT_EQ(VideoCountMessage(12), G("该空间共有 12 个视频"));
}

TEST(CacheRulesTest, DisplayNameDropsTheLastSevenBytesAndAddsThePatternExtension) {
  struct Case {
    Text name;
    const char* pattern;
    Text shown;
  } cases[] = {
      {"clip[1].flv", "*.flv", "clip.flv"},
      {"clip[1].FLV", "*.flv", "clip.flv"},  // the pattern's extension, not the file's
      {"a[12].mp4", "*.mp4", "a[.mp4"},      // always 7 bytes, whatever they are
      {"abcdefgh", "*.3gp", "a.3gp"},
      {"x[1].flv", "*.flv", "x.flv"},
      {"[1].flv", "*.flv", ".flv"},  // exactly 7 bytes: the extension alone
      {"a.f4v", "*.f4v", ".f4v"},    // fewer
      {"", "*.hlv", ".hlv"},
      {G("视频[1].flv"), "*.flv", G("视频.flv")},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayName(c.name, c.pattern), c.shown) << c.name;
}

TEST(CacheRulesTest, CopyNumberAndPath) {
  EXPECT_EQ(CopyNumber(0, 0), "");
  EXPECT_EQ(CopyNumber(1, 0), "");
  EXPECT_EQ(CopyNumber(2, 0), "1");
  EXPECT_EQ(CopyNumber(5, 3), "4");

  const Text account = "/tmp/dl20001";
  EXPECT_EQ(VideoFolderOf(account), account + G("\\视频"));
  EXPECT_EQ(CopyPath(account, G("海边"), "", "clip.flv"), account + G("\\视频\\海边.flv"));
  EXPECT_EQ(CopyPath(account, G("海边"), "2", ".mp4"), account + G("\\视频\\海边2.mp4"));
  // A title with a backslash names a subfolder (which a save then needs to exist).
  EXPECT_EQ(CopyPath(account, "a\\b", "", "c.flv"), account + G("\\视频\\a\\b.flv"));
  // Titles that would leave the video folder are refused.
  for (const Text& title : {Text("..\\..\\x"), Text("..\\x"), Text("\\etc\\x"), Text("C:x"),
                            Text("a/../../b"), Text("a\\..\\..\\b")})
    EXPECT_FALSE(CopyPath(account, title, "", "c.flv").has_value()) << title;
}

class CacheScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qz-cache-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Put(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << relative;
  }
  Text Root() const { return ToGbk(root_.string()); }

  fs::path root_;
};

TEST_F(CacheScanTest, KindByKindThenSubfoldersDepthFirst) {
  for (const char* f : {"b[1].mp4", "a[1].mp4", "z[1].flv", "m[1].3gp", "k[1].F4V", "h[1].hlv",
                        "note.txt", "sub2/s2[1].flv", "sub1/deep/d[1].flv", "sub1/s1[1].mp4",
                        "sub1/s1[1].flv", "odd.flv/inner[1].flv"})
    Put(f);
  fs::create_directory(root_ / "empty");
  Text folder = Root();
  std::vector<CachedVideo> found;
  int entered = 0;
  ScanCacheFolder(folder, found, [&] { ++entered; });
  EXPECT_EQ(folder, Root() + "\\");  // the caller's text gained the backslash

  std::vector<std::string> names, paths;
  for (const CachedVideo& v : found) {
    names.push_back(v.displayName);
    paths.push_back(v.path);
  }
  const Text r = Root() + "\\";
  EXPECT_EQ(names, (std::vector<std::string>{"z.flv", "h.hlv", "k.f4v", "m.3gp", "a.mp4", "b.mp4",
                                             "inner.flv", "s1.flv", "s1.mp4", "d.flv", "s2.flv"}));
  EXPECT_EQ(paths,
            (std::vector<std::string>{
                r + "z[1].flv", r + "h[1].hlv", r + "k[1].F4V", r + "m[1].3gp", r + "a[1].mp4",
                r + "b[1].mp4", r + "odd.flv\\inner[1].flv", r + "sub1\\s1[1].flv",
                r + "sub1\\s1[1].mp4", r + "sub1\\deep\\d[1].flv", r + "sub2\\s2[1].flv"}));
  // Root, empty, odd.flv, sub1, sub1\deep, sub2.
  EXPECT_EQ(entered, 6);
}

TEST_F(CacheScanTest, FolderEndingInBackslashAndMissingFolder) {
  Put("v[1].flv");
  Text folder = Root() + "\\";
  std::vector<CachedVideo> found;
  ScanCacheFolder(folder, found);
  EXPECT_EQ(folder, Root() + "\\");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, Root() + "\\v[1].flv");

  Text missing = Root() + "\\nothing";
  found.clear();
  ScanCacheFolder(missing, found);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(missing, Root() + "\\nothing\\");
}

}  // namespace
