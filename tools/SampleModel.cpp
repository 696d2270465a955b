// The generated accounts of the sample space, the files they point at and the texts of the
// answers. Everything here is a pure function of the account number, so every run serves the
// same bytes and a test can recompute any answer from the model.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/Gbk.h"
#include "tools/SampleAnswers.h"
#include "tools/SampleSpace.h"

// The sample clips (SampleClips.cpp, made from tools/clips at build time).
extern const unsigned char kSampleClipMp4[];
extern const std::size_t kSampleClipMp4Size;
extern const unsigned char kSampleClipFlv[];
extern const std::size_t kSampleClipFlvSize;

namespace sample {
namespace {

// LargeJpeg: a photo of realistic size (see MakeLargeJpeg).
enum class FileKind { Jpeg, Gif, Png, Video, LargeJpeg };

struct Catalogue {
  std::vector<Account> accounts;
  std::unordered_map<std::string, FileKind> files;
};

std::string Number(long long n) { return std::to_string(n); }

// Day `day` (from 0) of 2013, plus a time of day, as the blog service writes publish times.
Text PublishTime(int day, int minuteOfDay) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  day %= 365;
  int month = 0;
  while (day >= kMonthDays[month]) day -= kMonthDays[month++];
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2013-%02d-%02d %02d:%02d", month + 1, day + 1,
                (minuteOfDay / 60) % 24, minuteOfDay % 60);
  return buffer;
}

Text UploadTime(int n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2013-%02d-%02d %02d:%02d:%02d", 1 + n % 12, 1 + n % 28,
                (8 + n) % 24, (n * 7) % 60, (n * 13) % 60);
  return buffer;
}

const char* Extension(FileKind kind) {
  switch (kind) {
    case FileKind::Gif: return "gif";
    case FileKind::Png: return "png";
    case FileKind::Video: return "flv";
    case FileKind::Jpeg:
    case FileKind::LargeJpeg: break;
  }
  return "jpg";
}

// Builds one account; adds every file path it refers to.
class AccountBuilder {
 public:
  AccountBuilder(Catalogue& catalogue, std::string qq, const char* nicknameUtf8)
      : catalogue_(catalogue) {
    account_.qq = std::move(qq);
    account_.nickname = ToGbk(nicknameUtf8);
    catalogue_.files["/portrait/" + account_.qq + ".jpg"] = FileKind::Jpeg;
  }

  Article& AddArticle(const Text& title, const Text& category, const Text& pubTime) {
    Article article;
    // Three digits for the first 999 articles, the number itself after them.
    const std::size_t n = account_.articles.size() + 1;
    article.blogId = account_.qq + (n < 1000 ? Number(1000 + n).substr(1) : Number(n));
    article.title = title;
    article.category = category;
    article.pubTime = pubTime;
    article.commentNum = static_cast<int>(account_.articles.size() % 5);
    account_.articles.push_back(std::move(article));
    return account_.articles.back();
  }

  // A new picture of the last article, served as `kind` under a name ending in `extension`.
  std::string AddPicture(FileKind kind, const char* extension = nullptr) {
    Article& article = account_.articles.back();
    std::string path = "/pic/" + account_.qq + "/" + article.blogId + "_" +
                       Number(article.pictures.size()) + "." +
                       (extension ? extension : Extension(kind));
    catalogue_.files[path] = kind;
    article.pictures.push_back(path);
    return path;
  }
  // A picture that is already served (same address again, in this or another article).
  void ReusePicture(const std::string& path) { account_.articles.back().pictures.push_back(path); }

  void AddVideo() {
    Article& article = account_.articles.back();
    std::string path = "/video/" + account_.qq + "/" + article.blogId + "_" +
                       Number(article.videos.size()) + ".flv";
    catalogue_.files[path] = FileKind::Video;
    article.videos.push_back(path);
  }

  // The album's id is "V1", the QQ number, its position from 11 and then idTail.
  Album& AddAlbum(const Text& name, const Text& idTail = "") {
    Album album;
    album.id = "V1" + account_.qq + Number(10 + account_.albums.size() + 1) + idTail;
    album.name = name;
    album.cover = "/photo/" + account_.qq + "/" + album.id + "/cover.jpg";
    catalogue_.files[album.cover] = FileKind::Jpeg;
    account_.albums.push_back(std::move(album));
    return account_.albums.back();
  }

  void AddPhoto(const Text& name, FileKind kind = FileKind::Jpeg) {
    Album& album = account_.albums.back();
    Photo photo;
    photo.name = name;
    photo.path =
        "/photo/" + account_.qq + "/" + album.id + "/" + Number(album.photos.size() + 1) + ".jpg";
    photo.uploadTime =
        UploadTime(static_cast<int>(album.photos.size()) + 3 * account_.albums.size());
    catalogue_.files[photo.path] = kind;
    album.photos.push_back(std::move(photo));
  }

  // The last album lists, from its second listing on, these of its photos (0-based), in this
  // order.
  void Relist(std::initializer_list<std::size_t> kept) {
    Album& album = account_.albums.back();
    std::vector<Photo> later;
    for (std::size_t k : kept) later.push_back(album.photos.at(k));
    album.relisted = std::move(later);
  }

  void Close() { account_.closed = true; }
  void RepeatTitlePages() { account_.repeatsTitlePages = true; }
  void SetKeySeparator(std::string separator) { account_.keySeparator = std::move(separator); }
  void Finish() { catalogue_.accounts.push_back(std::move(account_)); }

 private:
  Catalogue& catalogue_;
  Account account_;
};

Text G(const char* utf8) { return ToGbk(utf8); }

void AddTypicalAccount(Catalogue& c) {
  AccountBuilder b(c, "20001", "小明");
  const Text life = G("生活"), essay = G("随笔"), travel = G("旅行"), diary = G("个人日记");

  b.AddArticle(G("春游"), life, "2013-04-01 10:20");
  std::string shared = b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Gif);

  b.AddArticle(G("读书笔记"), essay, "2013-04-15 21:05");

  b.AddArticle(G("海边的一天"), travel, "2013-05-02 08:00");
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Png);
  b.AddPicture(FileKind::Jpeg);
  b.AddVideo();

  b.AddArticle(G("同一张图"), life, "2013-05-20 19:30");
  std::string twice = b.AddPicture(FileKind::Jpeg);
  b.ReusePicture(twice);

  // The address does not tell the type: a GIF and a PNG both named .jpg.
  b.AddArticle(G("动图与截图"), essay, "2013-06-08 12:00");
  b.AddPicture(FileKind::Gif, "jpg");
  b.AddPicture(FileKind::Png, "jpg");

  b.AddArticle(G("山里的夏天"), travel, "2013-07-14 16:45");
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Gif);
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Jpeg);
  b.AddVideo();
  b.AddVideo();

  b.AddArticle(G("无题"), diary, "2013-08-30 23:59");
  b.AddVideo();

  // The first article's first picture again, in another article.
  b.AddArticle(G("年终总结"), life, "2013-12-31 22:10");
  b.ReusePicture(shared);
  b.AddPicture(FileKind::Jpeg);

  b.AddAlbum(G("旅行"));
  for (const char* name : {"IMG_0001", "IMG_0002", "IMG_0003", "IMG_0004"}) b.AddPhoto(name);
  b.AddAlbum(G("家人"));
  b.AddPhoto(G("全家福"));
  b.AddPhoto(G("生日 聚会"));
  b.AddPhoto("IMG_0001");
  // Same name as the first album, and photo names that collide with its photos.
  b.AddAlbum(G("旅行"));
  b.AddPhoto("IMG_0001");
  b.AddPhoto("IMG_0002");
  b.AddAlbum(G("空相册"));
  b.Finish();
}

void AddTrickyAccount(Catalogue& c) {
  AccountBuilder b(c, "20002", "奇怪 的名字");
  const Text misc = G("杂项");
  int day = 40;
  auto next = [&] {
    day += 3;
    return PublishTime(day, 9 * 60 + day);
  };

  b.AddArticle(G("春 游 记"), G("我的 分类"), next());
  b.AddPicture(FileKind::Jpeg);
  b.AddVideo();
  b.AddArticle(G("全角　空格"), misc, next()).prose =
      G("<p>　　这一段以两个全角空格开头，中文的段落都这样缩进。</p>\r\n"
        "<p>&nbsp;&nbsp;&nbsp;&nbsp;这一段以四个不换行空格开头，中间有&nbsp;&nbsp;两个，"
        "还有三个   普通空格。</p>\r\n"
        "<div>第一行<br>第二行<br />\r\n　　第三行前面是全角空格</div>\r\n"
        "<p><b>粗体</b> <font color=\"#ff0000\">红字</font>"
        "<span style=\"display:none\">看不见的字</span></p>\r\n"
        "<table border=\"1\" cellspacing=\"0\"><tr><td>甲</td><td>乙</td></tr>\r\n"
        "<tr><td>丙</td><td>丁</td></tr></table>\r\n"
        "<ul><li>一</li><li>二</li></ul>\r\n"
        "<script type=\"text/javascript\">var note = \"脚本里的字\";</script>\r\n");
  b.AddVideo();
  b.AddArticle(G("逗号,标题"), misc, next());
  b.AddArticle(G("引号\"标题\""), misc, next());
  b.AddArticle(G("井号#问号?百分%和&"), misc, next());
  b.AddPicture(FileKind::Gif);
  b.AddArticle(G("大于>号"), misc, next());
  b.AddArticle(G("..\\..\\x"), misc, next());
  b.AddPicture(FileKind::Jpeg);
  b.AddArticle(G("普通标题"), "..", next());
  b.AddPicture(FileKind::Jpeg);
  b.AddArticle(G("斜杠/标题"), misc, next());
  b.AddPicture(FileKind::Png);

  b.AddAlbum(G("带 空格"));
  b.AddPhoto(G("照片 一"));
  b.AddAlbum("..");
  b.AddPhoto("IMG_0001");
  b.AddAlbum(G("斜/杠"));
  b.AddPhoto("IMG_0001");
  b.AddAlbum(G("普通"));
  b.AddPhoto("..\\..\\evil");
  b.Finish();
}

// Album and photo names that are good file names but mean something in a link: blanks, '#' and
// '?' (first or inside), '%' (also as "%25"), quotes, '&' and '<'. No articles.
void AddLinkNamesAccount(Catalogue& c) {
  AccountBuilder b(c, "20003", "链接里的名字");
  b.AddAlbum(G("井号#问号?百分%25"));
  b.AddPhoto(G("照片 #1?"));
  b.AddPhoto("50% off");
  b.AddPhoto(G("引号\"与'单引号"));
  b.AddAlbum(G("#开头的相册"));
  b.AddPhoto("a&b <c>");
  b.AddPhoto(G("全角　空格"));
  b.AddAlbum(G("?问号开头 \"引号\""));
  b.AddPhoto("%41%");
  b.Finish();
}

// Pages as an editor of the early years wrote them: picture tags in capitals without quotes or
// closed by a plain '>', a title that holds markup characters, and lines of <FONT> never closed,
// each nested in the one before, 300 and 20 000 deep. No albums.
void AddOldEditorAccount(Catalogue& c) {
  AccountBuilder b(c, "20005", "旧编辑器");
  const Text old = G("旧文");
  auto unclosedLines = [](int n) {
    Text lines;
    for (int i = 1; i <= n; ++i)
      lines += "<FONT color=#666666>" + G("第 ") + Number(i) + G(" 行") + "<BR>\r\n";
    return lines;
  };
  Article& marks = b.AddArticle(G("甲&乙<丙"), old, "2005-03-01 20:15");
  marks.oldTags = true;
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Gif);
  b.AddPicture(FileKind::Png);
  b.AddPicture(FileKind::Jpeg);
  Article& deep = b.AddArticle(G("三百层"), old, "2005-04-12 09:30");
  deep.oldTags = true;
  deep.prose = unclosedLines(300);
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Gif);
  Article& deeper = b.AddArticle(G("两万层"), old, "2005-05-20 22:05");
  deeper.oldTags = true;
  deeper.prose = unclosedLines(20000);
  b.AddPicture(FileKind::Jpeg);
  b.Finish();
}

// An album that changes between two listings, beside one that does not: a re-run must replace
// what the names now stand for and keep the rest.
void AddChangingAlbumAccount(Catalogue& c) {
  AccountBuilder b(c, "20004", "会变的相册");
  b.AddAlbum(G("会变的相册"));
  for (int k = 0; k < 4; ++k) b.AddPhoto(G("照片"));
  b.Relist({3, 0, 2});  // the second photo deleted, the fourth moved to the front
  b.AddAlbum(G("不变的相册"));
  b.AddPhoto(G("风景"));
  b.AddPhoto(G("风景"));
  b.Finish();
}

// An album id with bytes that are not GBK: 0x80 before a letter (a lead byte to the text
// operations, the euro sign to the converter), a pair GBK does not define, 0xFF before a letter.
// The listing must send it back and the photo download fetch its addresses byte for byte.
void AddStrayBytesAccount(Catalogue& c) {
  AccountBuilder b(c, "20007", "不是GBK的字节");
  b.AddAlbum(G("杂字节"),
             "\x80"
             "A\xD7\xFA\xFF"
             "Z");
  b.AddPhoto("IMG_0001");
  b.AddPhoto("IMG_0002");
  b.AddAlbum(G("普通"));
  b.AddPhoto("IMG_0001");
  b.Finish();
}

// n plain articles; every third has a picture, the listed ones have a video.
void AddCountAccount(Catalogue& c, std::string qq, const char* nickname, int n,
                     std::initializer_list<int> withVideo,
                     std::initializer_list<std::pair<const char*, int>> albums) {
  AccountBuilder b(c, std::move(qq), nickname);
  const std::array<Text, 4> categories = {G("生活"), G("随笔"), G("旅行"), G("工作")};
  for (int i = 1; i <= n; ++i) {
    b.AddArticle(G("第") + Number(i) + G("篇"), categories[i % categories.size()],
                 PublishTime(i * 5, 8 * 60 + i * 17));
    if (i % 3 == 0) b.AddPicture(i % 2 ? FileKind::Gif : FileKind::Jpeg);
    for (int v : withVideo)
      if (v == i) b.AddVideo();
  }
  for (const auto& [name, photos] : albums) {
    b.AddAlbum(G(name));
    for (int j = 1; j <= photos; ++j) b.AddPhoto("P" + Number(10000 + j).substr(1));
  }
  b.Finish();
}

void AddLargeAccount(Catalogue& c) {
  AccountBuilder b(c, "20300", "大户");
  const std::array<Text, 5> categories = {G("生活"), G("随笔"), G("旅行"), G("工作"), G("读书")};
  const FileKind kinds[4] = {FileKind::Jpeg, FileKind::Gif, FileKind::Png, FileKind::Jpeg};
  for (int i = 1; i <= 300; ++i) {
    b.AddArticle(G("大户日志") + Number(i), categories[i % categories.size()],
                 PublishTime(i, 7 * 60 + i * 3));
    for (FileKind kind : kinds) b.AddPicture(kind);
    if (i % 50 == 0) b.AddVideo();
  }
  for (int a = 1; a <= 3; ++a) {
    b.AddAlbum(G("相册") + Number(a));
    for (int j = 1; j <= 100; ++j) b.AddPhoto("IMG_" + Number(10000 + j).substr(1));
  }
  b.Finish();
}

// Summaries whose keys are separated by a lone line feed, as the service's count marker shows it
// can: the catalogue's cut then leaves a line feed at the end of every blog id.
void AddLineFeedAccount(Catalogue& c) {
  AccountBuilder b(c, "20010", "换行分隔");
  b.SetKeySeparator("\n");
  b.AddArticle(G("早春"), G("生活"), "2013-02-10 09:15");
  b.AddPicture(FileKind::Jpeg);
  b.AddPicture(FileKind::Gif);
  b.AddArticle(G("无图的一篇"), G("随笔"), "2013-03-01 20:00");
  b.AddArticle(G("夜市"), G("旅行"), "2013-03-22 21:40");
  b.AddPicture(FileKind::Png);
  b.Finish();
}

// Thousands of photos of a few hundred KB each, in twelve albums, for the photo download's
// benchmark. Only the album list and the photo lists are meant to be used: no articles.
void AddPhotoAccount(Catalogue& c) {
  AccountBuilder b(c, "20400", "摄影");
  const int sizes[] = {400, 350, 300, 300, 250, 250, 250, 200, 200, 200, 150, 150};
  int a = 0;
  for (int photos : sizes) {
    b.AddAlbum(G("相册") + Number(100 + ++a).substr(1));
    for (int j = 1; j <= photos; ++j)
      b.AddPhoto("DSC_" + Number(10000 + j).substr(1), FileKind::LargeJpeg);
  }
  b.Finish();
}

// A title list that answers its first page whatever the offset: a listing must still end.
void AddRepeatingTitlesAccount(Catalogue& c) {
  AccountBuilder b(c, "20020", "重复的目录");
  for (int i = 1; i <= 20; ++i) {
    b.AddArticle(G("重复") + Number(i), G("生活"), PublishTime(i, 9 * 60 + i));
    if (i == 3) b.AddVideo();
  }
  b.RepeatTitlePages();
  b.Finish();
}

// Three thousand articles with four pictures each, for the memory of the e-books at scale.
void AddManyArticlesAccount(Catalogue& c) {
  AccountBuilder b(c, "23000", "三千篇");
  const std::array<Text, 6> categories = {G("生活"), G("随笔"), G("旅行"),
                                          G("工作"), G("读书"), G("杂记")};
  const FileKind kinds[4] = {FileKind::Jpeg, FileKind::Gif, FileKind::Png, FileKind::Jpeg};
  for (int i = 1; i <= 3000; ++i) {
    b.AddArticle(G("三千篇之") + Number(i), categories[i % categories.size()],
                 PublishTime(i, 6 * 60 + i % 900));
    for (FileKind kind : kinds) b.AddPicture(kind);
  }
  b.Finish();
}

// Twenty thousand small photos, for the memory of a photo download at scale.
void AddManyPhotosAccount(Catalogue& c) {
  AccountBuilder b(c, "20500", "万张相片");
  for (int a = 1; a <= 40; ++a) {
    b.AddAlbum(G("相册") + Number(100 + a).substr(1));
    for (int j = 1; j <= 500; ++j) b.AddPhoto("S" + Number(1000 + j).substr(1));
  }
  b.Finish();
}

// A hundred thousand photos in a hundred albums, for the memory of the album listing at scale. Built
// only by a process that asks for this account: every other one would pay for it at start.
constexpr std::string_view kHundredThousandQq = "20600";

void AddHundredThousandPhotosAccount(Catalogue& c) {
  AccountBuilder b(c, std::string(kHundredThousandQq), "十万张相片");
  for (int a = 1; a <= 100; ++a) {
    b.AddAlbum(G("相册") + Number(1000 + a).substr(1));
    for (int j = 1; j <= 1000; ++j) b.AddPhoto("P" + Number(10000 + j).substr(1));
  }
  b.Finish();
}

Catalogue BuildCatalogue() {
  Catalogue c;
  {
    AccountBuilder closed(c, "20000", "关闭的空间");
    closed.Close();
    closed.Finish();
  }
  AddTypicalAccount(c);
  AddTrickyAccount(c);
  AddLinkNamesAccount(c);
  AddChangingAlbumAccount(c);
  AddOldEditorAccount(c);
  AddStrayBytesAccount(c);
  AddCountAccount(c, "20015", "十五篇", 15, {15}, {{"风景", 15}});
  // Two full title-list pages; article 16 (first of page 2) holds two players.
  AddCountAccount(c, "20030", "三十篇", 30, {2, 16, 16, 30}, {});
  AddCountAccount(c, "20057", "五十七篇", 57, {16, 31, 57}, {{"相册一", 20}, {"相册二", 37}});
  AddLargeAccount(c);
  AddLineFeedAccount(c);
  AddPhotoAccount(c);
  AddRepeatingTitlesAccount(c);
  AddManyPhotosAccount(c);
  AddManyArticlesAccount(c);
  c.files["/ac/b.gif"] = FileKind::Gif;
  return c;
}

const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = BuildCatalogue();
  return catalogue;
}

const Catalogue& TheHundredThousandCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    AddHundredThousandPhotosAccount(c);
    return c;
  }();
  return catalogue;
}

bool OfHundredThousandAccount(std::string_view path) {
  const std::string prefix = "/photo/" + std::string(kHundredThousandQq) + "/";
  return path.starts_with(prefix);
}

// ---- file bytes ------------------------------------------------------------------------------

std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
  return h;
}

void Put16Be(Bytes& b, unsigned v) {
  b += static_cast<char>((v >> 8) & 0xFF);
  b += static_cast<char>(v & 0xFF);
}
void Put32Be(Bytes& b, std::uint32_t v) {
  Put16Be(b, v >> 16);
  Put16Be(b, v & 0xFFFF);
}

// An 8x8 grey baseline JPEG: one block, a DC value only, Huffman tables with one code each.
// The COM segment carries `comment`; the grey level follows from it too.
Bytes MakeJpeg(std::string_view comment) {
  Bytes b("\xFF\xD8", 2);
  b.append("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  b += "\xFF\xFE";
  Put16Be(b, static_cast<unsigned>(comment.size() + 2));
  b += comment;
  b.append("\xFF\xDB\x00\x43\x00", 5);
  b += static_cast<char>(64);  // DC step: the coded value times 8 is the grey offset
  b.append(63, '\x01');
  b.append("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
  // DC table 0: one code of length 1 for category 4; AC table 0: one code for end of block.
  b.append("\xFF\xC4\x00\x14\x00\x01", 6);
  b.append(15, '\x00');
  b += '\x04';
  b.append("\xFF\xC4\x00\x14\x10\x01", 6);
  b.append(15, '\x00');
  b += '\x00';
  b.append("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  // Category 4 value in 8..15 (light) or -15..-8 (dark), coded as 4 bits.
  unsigned bits = Hash(comment) % 16;                                   // 0..7 dark, 8..15 light
  unsigned char scan = static_cast<unsigned char>((bits << 3) | 0x03);  // 0 vvvv 0 11
  b += static_cast<char>(scan);
  b += "\xFF\xD9";
  return b;
}

// The 8x8 JPEG of MakeJpeg padded with application segments of pseudo-random filler to
// 150 .. 450 KB, as a camera photo weighs; decoders skip the segments. Everything follows from
// the path, so nothing is stored and every file differs.
Bytes MakeLargeJpeg(std::string_view path) {
  const Bytes small = MakeJpeg(path);
  const std::uint32_t h = Hash(path);
  std::size_t filler = 150 * 1024 + h % (300 * 1024);
  std::uint64_t x = 0x9E3779B97F4A7C15ull ^ h;
  Bytes b = small.substr(0, 20);  // SOI and APP0
  b.reserve(small.size() + filler + filler / 65000 * 4 + 8);
  while (filler > 0) {
    const std::size_t n = std::min<std::size_t>(filler, 65533);
    b += "\xFF\xEF";  // APP15
    Put16Be(b, static_cast<unsigned>(n + 2));
    const std::size_t at = b.size();
    b.resize(at + n);
    for (std::size_t k = 0; k < n; k += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(&b[at + k], &x, std::min<std::size_t>(8, n - k));
    }
    filler -= n;
  }
  b += small.substr(20);
  return b;
}

// A 1x1 GIF89a with a comment extension; the colour follows from the comment.
Bytes MakeGif(std::string_view comment) {
  std::uint32_t h = Hash(comment);
  Bytes b = "GIF89a";
  b.append("\x01\x00\x01\x00\x80\x00\x00", 7);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>((h >> 8) & 0xFF);
  b += static_cast<char>((h >> 16) & 0xFF);
  b.append(3, '\x00');
  b += "\x21\xFE";
  for (std::size_t at = 0; at < comment.size(); at += 255) {
    std::string_view part = comment.substr(at, 255);
    b += static_cast<char>(part.size());
    b += part;
  }
  b += '\x00';
  b.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
  return b;
}

std::uint32_t Crc32(std::string_view data) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : data) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PngChunk(Bytes& b, std::string_view type, std::string_view data) {
  Put32Be(b, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  b += body;
  Put32Be(b, Crc32(body));
}

// A 4x4 RGB PNG in one colour (from the comment) with a tEXt chunk; the pixels are stored
// uncompressed inside the zlib stream.
Bytes MakePng(std::string_view comment) {
  std::uint32_t h = Hash(comment);
  Bytes b("\x89PNG\r\n\x1A\n", 8);
  Bytes ihdr;
  Put32Be(ihdr, 4);
  Put32Be(ihdr, 4);
  ihdr.append("\x08\x02\x00\x00\x00", 5);
  PngChunk(b, "IHDR", ihdr);
  Bytes text = "Comment";
  text += '\0';
  text += comment;
  PngChunk(b, "tEXt", text);
  Bytes raw;
  for (int row = 0; row < 4; ++row) {
    raw += '\0';
    for (int col = 0; col < 4; ++col) {
      raw += static_cast<char>(h & 0xFF);
      raw += static_cast<char>((h >> 8) & 0xFF);
      raw += static_cast<char>((h >> 16) & 0xFF);
    }
  }
  Bytes z("\x78\x01\x01", 3);
  unsigned len = static_cast<unsigned>(raw.size());
  z += static_cast<char>(len & 0xFF);
  z += static_cast<char>(len >> 8);
  z += static_cast<char>(~len & 0xFF);
  z += static_cast<char>((~len >> 8) & 0xFF);
  z += raw;
  std::uint32_t s1 = 1, s2 = 0;
  for (unsigned char ch : raw) {
    s1 = (s1 + ch) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  Put32Be(z, (s2 << 16) | s1);
  PngChunk(b, "IDAT", z);
  PngChunk(b, "IEND", "");
  return b;
}

// A video that plays: the sample clip, MP4 for the first player of an article and FLV for the
// others, with the path at its end (a free box of the MP4, a script-data tag of the FLV, which
// players pass over) so that every file differs from every other.
Bytes MakeVideo(std::string_view path) {
  const bool mp4 = path.ends_with("_0.flv");
  Bytes b = mp4 ? Bytes(reinterpret_cast<const char*>(kSampleClipMp4), kSampleClipMp4Size)
                : Bytes(reinterpret_cast<const char*>(kSampleClipFlv), kSampleClipFlvSize);
  const std::uint32_t size = static_cast<std::uint32_t>(path.size());
  if (mp4) {
    Put32Be(b, size + 8);
    b += "free";
    b += path;
  } else {
    b += '\x12';
    b += static_cast<char>((size >> 16) & 0xFF);
    Put16Be(b, size & 0xFFFF);
    b.append(7, '\x00');  // timestamp, extension and stream id
    b += path;
    Put32Be(b, size + 11);
  }
  return b;
}

// ---- texts -----------------------------------------------------------------------------------

Text HexOf(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  Text out;
  for (unsigned char ch : s) {
    out += digits[ch >> 4];
    out += digits[ch & 15];
  }
  return out;
}

Text ReplaceEvery(std::string_view text, std::string_view what, std::string_view by) {
  Text out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(what, at)) != std::string_view::npos;
       at = hit + what.size()) {
    out.append(text.substr(at, hit - at));
    out.append(by);
  }
  out.append(text.substr(at));
  return out;
}

const Article* FindArticle(const Account& account, std::string_view blogId) {
  // Like the real service, read the number at the start and ignore what follows it: the
  // separator the program's cut of the summaries leaves behind it ("20001001 ", "20010001\n").
  std::size_t digits = 0;
  while (digits < blogId.size() && std::isdigit(static_cast<unsigned char>(blogId[digits])))
    ++digits;
  if (digits == 0) return nullptr;
  blogId = blogId.substr(0, digits);
  for (const Article& article : account.articles)
    if (article.blogId == blogId) return &article;
  return nullptr;
}

const Account* VisibleAccount(std::string_view qq) {
  const Account* account = FindAccount(qq);
  return account && !account->closed ? account : nullptr;
}

}  // namespace

const std::vector<Account>& Accounts() { return TheCatalogue().accounts; }

const Account* FindAccount(std::string_view qq) {
  if (qq == kHundredThousandQq) return &TheHundredThousandCatalogue().accounts.front();
  for (const Account& account : Accounts())
    if (account.qq == qq) return &account;
  return nullptr;
}

std::optional<Bytes> FileBytes(std::string_view path) {
  const auto& files = OfHundredThousandAccount(path) ? TheHundredThousandCatalogue().files
                                                     : TheCatalogue().files;
  auto it = files.find(std::string(path));
  if (it == files.end()) return std::nullopt;
  switch (it->second) {
    case FileKind::Gif: return MakeGif(path);
    case FileKind::Png: return MakePng(path);
    case FileKind::Video: return MakeVideo(path);
    case FileKind::LargeJpeg: return MakeLargeJpeg(path);
    case FileKind::Jpeg: break;
  }
  return MakeJpeg(path);
}

std::string FileContentType(std::string_view bytes) {
  if (bytes.starts_with("GIF")) return "image/gif";
  if (bytes.starts_with("\x89PNG")) return "image/png";
  if (bytes.starts_with("FLV")) return "video/x-flv";
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") return "video/mp4";
  return "image/jpeg";
}

// No marker is followed by a line feed: a cut that expects CR LF after a marker finds nothing.
Text ArticleWrapper() {
  return "<div class=\"blogToolbar\"><span class=\"op\">" + G("分享") +
         "</span> <span class=\"op\">" + G("转载") + "</span></div>\t";
}

Text ArticleBody(const Account& account, const Article& article, const std::string& baseUrl) {
  (void)account;
  Text body(kWrapperStartMarker);
  body += ArticleWrapper();
  body += kWrapperEndMarker;
  body += "<p>" + G("日志 ") + article.blogId + G(" 的正文，第一段。") + "</p>\r\n";
  body += article.prose;
  for (std::size_t k = 0; k < article.pictures.size(); ++k) {
    const std::string url = baseUrl + article.pictures[k];
    if (!article.oldTags)
      body += "<p><img src=\"" + url + "\" border=\"0\" alt=\"" + G("图片") + "\" /></p>\r\n";
    else if (k % 2 == 0)
      body += "<P><IMG SRC=" + url + " border=0></P>\r\n";
    else
      body += "<p><img src=\"" + url + "\" alt=\"" + G("图片") + "\"></p>\r\n";
    body += "<p>" + G("第 ") + std::to_string(k + 1) + G(" 张图的说明。") + "</p>\r\n";
  }
  for (const std::string& video : article.videos) {
    body += "<p><embed enablecontextmenu=\"False\" type=\"application/x-shockwave-flash\" src=\"" +
            baseUrl + video +
            "\" width=\"480\" height=\"400\" allowfullscreen=\"true\" wmode=\"transparent\">"
            "</embed></p>\r\n";
  }
  body += "<p>" + G("全文完。") + "</p>\r\n</div>\r\n</div>\r\n";
  return body;
}

Text ArticlePage(const Account& account, const Article& article, const std::string& baseUrl) {
  Text page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n<title>" +
      article.title + " - " + G("QQ空间") +
      "</title>\r\n</head>\r\n<body>\r\n<div id=\"blogArticle\">\r\n"
      "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n<tr>\r\n";
  page += kBodyStartMarker;
  page += ArticleBody(account, article, baseUrl);
  page += kBodyEndMarker;
  page +=
      "</td>\r\n</tr>\r\n</table>\r\n</div>\r\n<script type=\"text/javascript\">"
      "var g_blogId = \"" +
      article.blogId + "\";</script>\r\n</body>\r\n</html>\r\n";
  return page;
}

Text TitleListTitle(const Article& article) { return ReplaceEvery(article.title, "\"", "&quot;"); }

Text BlogSummariesAnswer(std::string_view qq, long pos, long num) {
  const Account* account = VisibleAccount(qq);
  const std::size_t total = account ? account->articles.size() : 0;
  Text out = "_Callback({\"totalNum\":" + Number(total) +
             ",\n\"hostFlag\":0,\"blogType\":0,\"cateName\":\"\",\"list\":[";
  if (account && pos >= 0) {
    bool first = true;
    for (std::size_t i = pos; i < total && static_cast<long>(i - pos) < num; ++i) {
      const Article& a = account->articles[i];
      const std::string& sep = account->keySeparator;
      if (!first) out += "," + sep + "\r\n";
      first = false;
      // Members end with a comma and the separator: the byte the catalogue's cut keeps.
      out += "{\"blogId\":" + a.blogId + "," + sep + "\"blogType\":0," + sep + "\"title\":\"" +
             a.title + "\"," + sep + "\"commentNum\":" + Number(a.commentNum) + "," + sep +
             "\"pubTime\":\"" + a.pubTime + "\"," + sep + "\"cate\":\"" + a.category + "\"," + sep +
             "\"cateHex\":\"" + HexOf(a.category) + "\"}";
    }
  }
  out += "]});\n";
  return out;
}

Text ArticleAnswer(std::string_view qq, std::string_view blogId, const std::string& baseUrl) {
  const Account* account = VisibleAccount(qq);
  const Article* article = account ? FindArticle(*account, blogId) : nullptr;
  if (!article)
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
           "</head><body><p>" +
           G("对不起，这篇日志不存在或主人设置了访问权限。") + "</p></body></html>\r\n";
  return ArticlePage(*account, *article, baseUrl);
}

Text TitleListAnswer(std::string_view qq, long from, long num) {
  const Account* account = VisibleAccount(qq);
  Text out = "_Callback(\"<div class=\\\"blogList\\\" id=\\\"titleList\\\">\\r\\n<ul>\\r\\n";
  if (account && from >= 0) {
    const long count = std::min<long>(num, kTitlesPerPage);
    const std::size_t total = account->articles.size();
    const std::size_t first = account->repeatsTitlePages ? 0 : static_cast<std::size_t>(from);
    for (std::size_t i = first; i < total && static_cast<long>(i - first) < count; ++i) {
      const Article& a = account->articles[i];
      out +=
          "<li class=\\\"item\\\"><input type=\\\"checkbox\\\" onclick=\\\"return false;\\\" "
          "value=\\\"" +
          a.blogId + "\\\" /><span title=\\\"" + TitleListTitle(a) + G(" -- 发表于 ") + a.pubTime +
          "\\\"><a href=\\\"javascript:;\\\" onclick=\\\"selectBlog(" + a.blogId +
          ");return false;\\\">" + TitleListTitle(a) + "</a></span>" + G("<!-- 右边功能选项 -->") +
          "<span class=\\\"op\\\">" + G("评论") + "(" + Number(a.commentNum) +
          ")</span></li>\\r\\n";
    }
  }
  out += "</ul>\\r\\n</div>\");\n";
  return out;
}

namespace {

const std::vector<Photo>& PhotosListed(const Album& album, bool listedBefore) {
  return listedBefore && album.relisted ? *album.relisted : album.photos;
}

}  // namespace

Text AlbumListAnswer(std::string_view qq, const std::string& baseUrl,
                     const std::set<Text>& listedBefore) {
  const Account* account = VisibleAccount(qq);
  Text out = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\r\n<data>\r\n<albumnum>" +
             Number(account ? account->albums.size() : 0) + "</albumnum>\r\n";
  if (account) {
    for (const Album& album : account->albums) {
      const auto& photos = PhotosListed(album, listedBefore.count(album.id) > 0);
      out += "<album>\r\n<id>" + album.id + "</id>\r\n<name>" + album.name +
             "</name>\r\n<desc></desc>\r\n<classid>100</classid>\r\n<pre>" + baseUrl + album.cover +
             "</pre>\r\n<total>" + Number(photos.size()) + "</total>\r\n</album>\r\n";
    }
  }
  out += "</data>\r\n";
  return out;
}

Text PhotoListAnswer(std::string_view qq, std::string_view albumId, const std::string& baseUrl,
                     bool listedBefore) {
  const Account* account = VisibleAccount(qq);
  Text out = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\r\n<data>\r\n<albumid>" + Text(albumId) +
             "</albumid>\r\n";
  if (account) {
    for (const Album& album : account->albums) {
      if (album.id != albumId) continue;
      for (const Photo& photo : PhotosListed(album, listedBefore)) {
        out += "<pic>\r\n<name>" + photo.name + "</name>\r\n<origin_url>" + baseUrl + photo.path +
               "</origin_url>\r\n<url>" + baseUrl + photo.path + "</url>\r\n<uploadtime>" +
               photo.uploadTime + "</uploadtime>\r\n</pic>\r\n";
      }
    }
  }
  out += "</data>\r\n";
  return out;
}

Text PortraitAnswer(std::string_view uins, const std::string& baseUrl) {
  const Account* account = FindAccount(uins);
  const Text nickname = account ? account->nickname : Text();
  return "portraitCallBack({\"" + Text(uins) + "\":[\"" + baseUrl + "/portrait/" + Text(uins) +
         ".jpg\",0,-1,0,0,0,\"" + nickname + "\",0]})";
}

}  // namespace sample
