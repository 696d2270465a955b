// The sample space answers every service the way the program's cuts expect: each answer is
// fetched over real HTTP and taken apart with the program's own text tools.

#include "tools/SampleSpace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QImage>

#include "platform/Gbk.h"
#include "text/PatternScan.h"
#include "text/Text.h"

namespace {

using sample::Account;
using sample::Article;
using sample::Fault;
using sample::SampleSpace;

// Turns a UTF-8 literal into GBK bytes via ToGbk, so expected Chinese texts can be written
// readably yet compared with the encoded bytes the server sends.
Text U(const char* utf8) { return ToGbk(utf8); }

// ---- a plain HTTP/1.1 client over a socket, so that the bytes are exactly those sent ---------

struct RawAnswer {
  // Stays false only in the default answer that RawGet returns when connecting or sending fails;
  // ReadAnswer sets it as soon as it starts reading.
  bool connected = false;
  // Stays 0 when no complete head arrived.
  int status = 0;
  std::string head;         // status line and header lines
  Bytes body;               // the bytes after the blank line, as received (not de-chunked)
  long contentLength = -1;  // -1 without the header
  bool eof = false;         // the server closed the connection
};

// Opens a TCP connection to the loopback address on port and returns the descriptor, or -1
// (closing the socket) when it cannot be made or nobody listens.
int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // A recv that waits this long returns -1, which ReadAnswer treats like an error, so a silent
  // server cannot hang a test forever.
  timeval timeout{60, 0};  // safety bound only
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connection: close makes the server end the connection after its answer, so ReadAnswer can read
// to end of file; MSG_NOSIGNAL turns a send to a closed peer into an error return instead of
// SIGPIPE. True only when the single send call took every byte.
bool SendRequest(int fd, const std::string& target) {
  std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(request.size());
}

// Reads the answer until the server closes the connection or maxBody body bytes arrived.
RawAnswer ReadAnswer(int fd, std::size_t maxBody = SIZE_MAX) {
  RawAnswer answer;
  answer.connected = true;
  std::string data;
  std::size_t headEnd = std::string::npos;
  char buffer[65536];
  for (;;) {
    // The limit is checked only once the head is complete and before each recv, so reading may
    // overshoot maxBody by up to one buffer; this is what lets an endless stream be abandoned.
    if (headEnd != std::string::npos && data.size() - headEnd >= maxBody) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // n == 0 is an orderly close by the server; a negative n is an error or the receive timeout,
    // which ends reading without setting eof.
    if (n == 0) answer.eof = true;
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
    if (headEnd == std::string::npos) {
      // The head ends at the first blank line, and headEnd points just past its four bytes; body
      // bytes that arrived in the same recv as the head are kept.
      std::size_t blank = data.find("\r\n\r\n");
      if (blank != std::string::npos) headEnd = blank + 4;
    }
  }
  // Without a full head, status stays 0 and the body stays empty, which fails the callers' status
  // checks.
  if (headEnd == std::string::npos) return answer;
  answer.head = data.substr(0, headEnd);
  answer.body = data.substr(headEnd);
  // The number after the first space of the status line: "HTTP/1.1 404 Not Found" gives 404.
  answer.status = std::atoi(answer.head.c_str() + answer.head.find(' ') + 1);
  // Matched case-sensitively with exactly one space; 16 is the length of "Content-Length: ". A
  // chunked answer has no such header, so contentLength stays -1.
  std::size_t length = answer.head.find("Content-Length: ");
  if (length != std::string::npos)
    answer.contentLength = std::atol(answer.head.c_str() + length + 16);
  return answer;
}

// One request on a fresh connection; a failed connect or send gives the default answer, connected
// false and status 0.
RawAnswer RawGet(int port, const std::string& target, std::size_t maxBody = SIZE_MAX) {
  int fd = Connect(port);
  if (fd < 0 || !SendRequest(fd, target)) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  RawAnswer answer = ReadAnswer(fd, maxBody);
  ::close(fd);
  return answer;
}

// ---- the program's cuts, written out as the catalogues make them ------------------------------

std::vector<Text> MatchTexts(std::string_view text, std::string_view pattern) {
  // Each match's start (counted from 0 here) and length become the matched bytes, in the order
  // FindAllMatches reports them.
  std::vector<Text> out;
  for (const MatchResult& m : FindAllMatches(text, pattern))
    out.emplace_back(text.substr(static_cast<size_t>(m.start), static_cast<size_t>(m.length)));
  return out;
}

// The blog catalogue's list cut and clean-up, in its order.
Text CleanSummaries(const Text& answer) {
  // FindText counts from 1, so the list is the bytes strictly between the first '[' and the first
  // ']': for "x[ab]" p is 2, q is 5 and MidText takes 2 bytes from byte 3, giving "ab".
  int p = FindText(answer, "[");
  int q = FindText(answer, "]");
  Text list = MidText(answer, p + 1, q - p - 1);
  // Order matters: quotes, CR LF pairs and commas go first, then "{" becomes "<img " and "}"
  // becomes "/>" plus a CR LF, so the CR LF added here survives and each summary object becomes
  // one tag for "<img(.*?)>". A lone line feed is not a CR LF pair and stays.
  list = ReplaceAll(list, "\"", "");
  list = ReplaceAll(list, "\r\n", "");
  list = ReplaceAll(list, ",", "");
  list = ReplaceAll(list, "{", "<img ");
  list = ReplaceAll(list, "}", "/>\r\n");
  return list;
}

// The four fields cut from one summary tag.
struct BlogRow {
  Text title, category, pubTime, blogId;
};

// Each field is the text between its key and the next key. Title and category lose their last
// byte, the separator after the value; pubTime and blogId keep it, as the worked example below
// shows with "20001001 ".
BlogRow CutBlogRow(const Text& m) {
  return {DropLastChar(TextBetween(m, "title:", "commentNum")),
          DropLastChar(TextBetween(m, "cate:", "cateHex")), TextBetween(m, "pubTime:", "cate"),
          TextBetween(m, "blogId:", "blogType")};
}

// What the catalogue shows for a title: quotes and commas vanish; a '>' ends the tag early, so
// every field behind it is cut with missing markers and comes out empty.
// `separator` is the byte behind each value (the account's key separator).
BlogRow ExpectedBlogRow(const Article& a, const Text& separator) {
  // blogId still comes out because it stands before title in every tag (see the "<img blogId:...
  // blogType:0 title:" text checked below); it keeps its separator.
  if (a.title.find('>') != Text::npos) return {"", "", "", a.blogId + separator};
  // Otherwise the title loses exactly the quotes and commas that CleanSummaries removes, and
  // pubTime and blogId end with the separator that CutBlogRow leaves on them.
  return {ReplaceAll(ReplaceAll(a.title, "\"", ""), ",", ""), a.category, a.pubTime + separator,
          a.blogId + separator};
}

// The book title and the nickname, as the e-book's cut builds them from one portrait answer.
struct Nickname {
  Text bookTitle, nickname;
};

// The e-book's nickname cut over the portrait answer R.
Nickname CutNickname(const Text& r, const Text& qqNumber) {
  // Positions count from 1 and TextLength counts bytes. The cut begins 10 bytes past the second
  // comma and leaves the last six bytes out: with c2 = 20 and n = 50 it takes 15 bytes, bytes 30
  // to 44.
  const int n = TextLength(r);
  const int c1 = FindText(r, ",");
  const int c2 = FindText(r, ",", c1 + 1);
  const int start = c2 + 10, length = n - c2 - 15;
  // When start falls outside 1..n or length is not positive, h stays empty rather than being cut
  // with those values.
  Text h = start >= 1 && start <= n && length > 0 ? MidText(r, start, length) : Text();
  // h starts with a quote, so the book title puts the nickname between two quotes and substr(1)
  // drops that first quote; an h of one byte or none gives an empty nickname, which the test
  // expects for a number without an account.
  return {h + "\"" + U("的日志    QQ:") + qqNumber, h.size() <= 1 ? Text() : h.substr(1)};
}

// Request targets as the program builds them; only the number, the count, the article id, the
// offset or the album id vary, and the other query values are sent unchanged.
std::string SummariesTarget(const std::string& qq, const std::string& num) {
  return "/cgi-bin/blognew/get_abs?hostUin=" + qq +
         "&blogType=0&cateName=&cateHex=&statYear=2013&reqInfo=1&pos=0&num=" + num;
}
// blogId is appended without escaping, so a caller that wants a separator in the id escapes it
// itself, as the article id test does with %20 and %0A.
std::string ArticleTarget(const std::string& qq, const Text& blogId) {
  return "/cgi-bin/blognew/blog_output_data?uin=" + qq + "&blogid=" + blogId + "&g_tk=386042917";
}
// from is the offset of the page's first entry: page 1 at 0, page 2 at 15, with num=15 entries per
// page.
std::string TitleListTarget(const std::string& qq, int from) {
  return "/cgi-bin/blognew/blog_output_titlelist?uin=" + qq +
         "&vuin=0&property=GoRE&getall=1&styledm=ctc.qzonestyle.gtimg.cn&imgdm=ctc.qzs.qq.com"
         "&bdm=b.qzone.qq.com&category=&num=15&sorttype=0&arch=0&from=" +
         std::to_string(from) + "&maxlen=68&v=1";
}
std::string AlbumListTarget(const std::string& qq) { return "/fcgi-bin/fcg_list_album?uin=" + qq; }
std::string PhotoListTarget(const std::string& qq, const Text& albumId) {
  return "/fcgi-bin/fcg_list_photo?uin=" + qq + "&albumid=" + albumId;
}
std::string PortraitTarget(const std::string& qq) {
  return "/fcg-bin/cgi_get_portrait.fcg?uins=" + qq + "&get_nick=1";
}

// Throws for a number without an account, so a test that relies on a missing account fails instead
// of dereferencing null.
const Account& Must(const char* qq) {
  const Account* account = sample::FindAccount(qq);
  if (!account) throw std::runtime_error(std::string("no sample account ") + qq);
  return *account;
}

// Every account, plus a number that is none of them.
const char* const kAllNumbers[] = {"20000", "20001", "20002", "20010", "20015",
                                   "20030", "20057", "20300", "99999"};

// One server is started for the whole suite and shared by its tests; each test begins with no
// faults and an empty request log, so no test sees the faults or requests of another.
class SampleSpaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    space_ = new SampleSpace();
    // Start chooses the port itself and returns it; the lifecycle test shows -1 for a failed
    // start.
    port_ = space_->Start();
    ASSERT_GT(port_, 0);
  }
  static void TearDownTestSuite() {
    // Deleting the space ends its server; tests that change faults, latency or pacing use
    // SampleFaultTest, which has a server of its own.
    delete space_;
    space_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(space_, nullptr);
    space_->ClearFaults();
    space_->ClearLog();
  }

  // The body of a 200 answer.
  static Bytes Get(const std::string& target) {
    // Besides status 200, Content-Length must equal the bytes received, which rules out chunked or
    // cut answers for targets fetched this way.
    RawAnswer answer = RawGet(port_, target);
    EXPECT_EQ(answer.status, 200) << target;
    EXPECT_EQ(answer.contentLength, static_cast<long>(answer.body.size())) << target;
    return answer.body;
  }

  // Static so that one server outlives the test objects that gtest creates for each test.
  static SampleSpace* space_;
  static int port_;
};

SampleSpace* SampleSpaceTest::space_ = nullptr;
int SampleSpaceTest::port_ = 0;

// ---- the accounts ---------------------------------------------------------------------------

TEST(SampleAccounts, CountsAndClosedSpace) {
  struct Case {
    const char* qq;
    std::size_t articles;
    bool closed;
  };
  // 20000 is closed and empty, 20400 has no articles, and every account in the list must still
  // carry a nickname.
  for (const Case& c :
       {Case{"20000", 0, true}, Case{"20001", 8, false}, Case{"20002", 9, false},
        Case{"20015", 15, false}, Case{"20030", 30, false}, Case{"20057", 57, false},
        Case{"20300", 300, false}, Case{"20010", 3, false}, Case{"20400", 0, false}}) {
    SCOPED_TRACE(c.qq);
    const Account& account = Must(c.qq);
    EXPECT_EQ(account.articles.size(), c.articles);
    EXPECT_EQ(account.closed, c.closed);
    EXPECT_FALSE(account.nickname.empty());
  }
  EXPECT_EQ(sample::FindAccount("99999"), nullptr);
  // Lookup uses the exact text: a leading blank finds no account.
  EXPECT_EQ(sample::FindAccount(" 20001"), nullptr);
  for (const Article& a : Must("20300").articles) EXPECT_EQ(a.pictures.size(), 4u);
  // The first article of the second title-list page holds two players.
  EXPECT_EQ(Must("20030").articles[15].videos.size(), 2u);
  // The same model twice: generation is deterministic and built once.
  EXPECT_EQ(&sample::Accounts(), &sample::Accounts());
}

// The hundred thousand photos are found by number and served like any photo, yet only a process
// that asks for them builds them.
TEST(SampleAccounts, HundredThousandPhotosAreBuiltOnDemand) {
  // 20600 is not among the listed accounts, yet FindAccount returns it, and returns the same
  // object again at the end of the test.
  for (const Account& a : sample::Accounts()) EXPECT_NE(a.qq, "20600");
  const Account& a = Must("20600");
  ASSERT_EQ(a.albums.size(), 100u);
  std::size_t photos = 0;
  for (const auto& album : a.albums) photos += album.photos.size();
  EXPECT_EQ(photos, 100000u);
  // The last photo of the last album is read through FileBytes without any HTTP request.
  const auto bytes = sample::FileBytes(a.albums.back().photos.back().path);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->starts_with("\xFF\xD8"));  // a JPEG
  EXPECT_EQ(&a, sample::FindAccount("20600"));
}

// The typical account must hold each of these cases: articles without pictures, a picture repeated
// in one article, an address shared by articles, a GIF under a .jpg name, PNG and JPEG files, two
// or three articles with players (one with two), an empty album and two albums of one name.
TEST(SampleAccounts, TypicalAccountHoldsTheEdgeCases) {
  const Account& a = Must("20001");
  std::set<Text> categories;
  std::size_t noPicture = 0, withVideo = 0, twoVideos = 0, duplicate = 0;
  std::map<std::string, std::set<Text>> articlesOfAddress;
  bool gifNamedJpg = false, png = false, jpeg = false;
  for (const Article& article : a.articles) {
    categories.insert(article.category);
    noPicture += article.pictures.empty();
    withVideo += !article.videos.empty();
    twoVideos += article.videos.size() == 2;
    std::set<std::string> seen;
    for (const std::string& path : article.pictures) {
      // insert's second is false for a path already seen in the same article, which counts one
      // repeat.
      duplicate += !seen.insert(path).second;
      // Collects the articles that use each address; an address with more than one article is
      // shared.
      articlesOfAddress[path].insert(article.blogId);
      // value() throws when a listed picture has no bytes, which fails the test.
      Bytes bytes = sample::FileBytes(path).value();
      gifNamedJpg |= bytes.starts_with("GIF89a") && path.ends_with(".jpg");
      png |= bytes.starts_with("\x89PNG");
      jpeg |= bytes.starts_with("\xFF\xD8\xFF");
    }
  }
  EXPECT_GE(categories.size(), 3u);
  EXPECT_GE(noPicture, 1u);
  EXPECT_GE(duplicate, 1u);
  EXPECT_TRUE(std::any_of(articlesOfAddress.begin(), articlesOfAddress.end(),
                          [](const auto& entry) { return entry.second.size() > 1; }));
  EXPECT_TRUE(gifNamedJpg);
  EXPECT_TRUE(png);
  EXPECT_TRUE(jpeg);
  EXPECT_GE(withVideo, 2u);
  EXPECT_LE(withVideo, 3u);
  EXPECT_EQ(twoVideos, 1u);

  std::map<Text, int> albumNames;
  bool emptyAlbum = false;
  for (const sample::Album& album : a.albums) {
    ++albumNames[album.name];
    emptyAlbum |= album.photos.empty();
  }
  EXPECT_TRUE(emptyAlbum);
  EXPECT_TRUE(std::any_of(albumNames.begin(), albumNames.end(),
                          [](const auto& entry) { return entry.second == 2; }));
}

// Titles are joined with line feeds, so one FindText over the joined text shows that some title
// holds each piece.
TEST(SampleAccounts, TrickyAccountHoldsEveryAwkwardCharacter) {
  const Account& a = Must("20002");
  Text titles;
  bool climbing = false, dotCategory = false;
  for (const Article& article : a.articles) {
    titles += article.title + "\n";
    climbing |= article.title == "..\\..\\x";
    dotCategory |= article.category == "..";
  }
  for (const Text& piece : {Text(" "), U("　"), Text(","), Text("\""), Text("#"), Text("?"),
                            Text("%"), Text("&"), Text(">"), Text("/")})
    EXPECT_NE(FindText(titles, piece), -1) << "no title holds " << ToUtf8(piece);
  EXPECT_TRUE(climbing);
  EXPECT_TRUE(dotCategory);
}

// ---- the services, cut as the program cuts them ---------------------------------------------

TEST_F(SampleSpaceTest, SummariesGiveTheCountAndOneRowPerArticle) {
  // kAllNumbers includes 99999, which has no account; its count is 0, so the row loop never
  // touches account->articles.
  for (const char* qq : kAllNumbers) {
    SCOPED_TRACE(qq);
    const Account* account = sample::FindAccount(qq);
    const std::size_t count = account ? account->articles.size() : 0;

    // The count request asks for one summary and still learns the full number.
    Text countAnswer = Get(SummariesTarget(qq, "1"));
    int found = 0;
    // found is set to 1 only when both markers were found.
    EXPECT_EQ(TextBetweenChecked(countAnswer, "{\"totalNum\":", ",\n\"hostFlag\"", found),
              std::to_string(count));
    EXPECT_EQ(found, 1);
    // num=1 gives at most one tag, and none for an empty, closed or unknown account.
    EXPECT_EQ(MatchTexts(CleanSummaries(countAnswer), "<img(.*?)>").size(),
              std::min<size_t>(count, 1));

    // Asking for exactly count rows gives one tag per article in the account's order, so tag i is
    // compared with article i.
    Text listAnswer = Get(SummariesTarget(qq, std::to_string(count)));
    std::vector<Text> tags = MatchTexts(CleanSummaries(listAnswer), "<img(.*?)>");
    ASSERT_EQ(tags.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      BlogRow row = CutBlogRow(tags[i]);
      // keySeparator is the byte the account puts after each value, e.g. a blank for 20001 and a
      // line feed for 20010.
      BlogRow expected = ExpectedBlogRow(account->articles[i], account->keySeparator);
      EXPECT_EQ(row.title, expected.title) << i;
      EXPECT_EQ(row.category, expected.category) << i;
      EXPECT_EQ(row.pubTime, expected.pubTime) << i;
      EXPECT_EQ(row.blogId, expected.blogId) << i;
    }
  }
}

TEST_F(SampleSpaceTest, SummaryRowsComeOutLikeTheWorkedExample) {
  std::vector<Text> tags =
      MatchTexts(CleanSummaries(Get(SummariesTarget("20001", "8"))), "<img(.*?)>");
  ASSERT_GE(tags.size(), 2u);
  BlogRow first = CutBlogRow(tags[0]);
  // Title and category lost their trailing blank to DropLastChar; pubTime and blogId keep theirs.
  EXPECT_EQ(first.title, U("春游"));
  EXPECT_EQ(first.category, U("生活"));
  EXPECT_EQ(first.pubTime, "2013-04-01 10:20 ");
  EXPECT_EQ(first.blogId, "20001001 ");
  // Each tag is followed by its line break and, before the next tag, a blank.
  Text clean = CleanSummaries(Get(SummariesTarget("20001", "2")));
  // "}" became "/>\r\n", and the blank that followed the comma between objects stays, so the next
  // tag begins after one blank; blogId comes first in the tag and title follows blogType.
  EXPECT_NE(clean.find("/>\r\n <img blogId:20001002 blogType:0 title:"), Text::npos);

  // Titles that lose characters in the clean-up.
  std::vector<Text> tricky =
      MatchTexts(CleanSummaries(Get(SummariesTarget("20002", "9"))), "<img(.*?)>");
  std::set<Text> titles;
  for (const Text& tag : tricky) titles.insert(CutBlogRow(tag).title);
  // The set must hold each of these titles once, as they look after the clean-up and the cut.
  for (const char* t : {"逗号标题", "引号标题", "井号#问号?百分%和&", "..\\..\\x", "斜杠/标题",
                        "春 游 记", "全角　空格"})
    EXPECT_EQ(titles.count(U(t)), 1u) << t;
}

TEST_F(SampleSpaceTest, SummariesListAsManyAsNumAsks) {
  struct Case {
    const char* num;
    std::size_t rows;
  };
  // num caps the rows, and a num above the count lists all 57; in every case the total still
  // reports 57.
  for (const Case& c : {Case{"0", 0}, Case{"3", 3}, Case{"57", 57}, Case{"100", 57}}) {
    Text answer = Get(SummariesTarget("20057", c.num));
    EXPECT_EQ(TextBetweenChecked(answer, "{\"totalNum\":", ",\n\"hostFlag\""), "57") << c.num;
    EXPECT_EQ(MatchTexts(CleanSummaries(answer), "<img(.*?)>").size(), c.rows) << c.num;
  }
}

TEST_F(SampleSpaceTest, ArticlePagesCarryTheMarkersPicturesAndPlayers) {
  // Pages depend on the base URL, since picture and player addresses point at this server.
  const std::string base = space_->BaseUrl();
  const std::string_view markers[] = {sample::kBodyStartMarker, sample::kBodyEndMarker,
                                      sample::kWrapperStartMarker, sample::kWrapperEndMarker};
  std::size_t pages = 0, players = 0;
  for (const char* qq : {"20001", "20002", "20015", "20057"}) {
    for (const Article& article : Must(qq).articles) {
      SCOPED_TRACE(std::string(qq) + " " + article.blogId);
      Text page = Get(ArticleTarget(qq, article.blogId));
      ++pages;
      for (std::string_view marker : markers) {
        // Each marker ends in a carriage return, and in the page the byte after it must not be a
        // line feed.
        ASSERT_EQ(marker.back(), '\r');
        std::size_t at = page.find(marker);
        ASSERT_NE(at, Text::npos);
        // Searching again from one past the first find would reveal a second copy.
        EXPECT_EQ(page.find(marker, at + 1), Text::npos) << "marker twice";
        EXPECT_NE(page[at + marker.size()], '\n') << "a line feed follows the marker";
      }
      int found = 0;
      Text body = TextBetweenChecked(page, sample::kBodyStartMarker, sample::kBodyEndMarker, found);
      EXPECT_EQ(found, 1);
      EXPECT_EQ(body, sample::ArticleBody(Must(qq), article, base));
      EXPECT_EQ(page, sample::ArticlePage(Must(qq), article, base));
      Text wrapper =
          TextBetweenChecked(page, sample::kWrapperStartMarker, sample::kWrapperEndMarker, found);
      EXPECT_EQ(found, 1);
      EXPECT_EQ(wrapper, sample::ArticleWrapper());
      // Replacing the wrapper with a blank must change the body, so every body contains the
      // wrapper.
      Text unwrapped = ReplaceAll(body, wrapper, " ");
      EXPECT_NE(unwrapped, body);

      std::vector<std::string> addresses;
      // Picture addresses are the src values of the "<img ... />" tags of the unwrapped body, in
      // order, and must equal the article's pictures as URLs on this server.
      for (const Text& tag : MatchTexts(unwrapped, "<img(.*?)/>"))
        addresses.push_back(TextBetween(tag, "src=\"", "\""));
      std::vector<std::string> expected;
      for (const std::string& path : article.pictures) expected.push_back(space_->Url(path));
      EXPECT_EQ(addresses, expected);

      std::vector<std::string> videos;
      // Players are found over the whole page: each entry runs from "enablecontextmenu" to the
      // next "</p>", and its address lies between src=" and the next quote followed by a blank.
      for (const Text& entry : MatchTexts(page, "enablecontextmenu(.*?)</p>"))
        videos.push_back(TextBetween(entry, "src=\"", "\" "));
      expected.clear();
      for (const std::string& path : article.videos) expected.push_back(space_->Url(path));
      EXPECT_EQ(videos, expected);
      players += videos.size();
    }
  }
  // 8 + 9 + 15 + 57 articles across the four accounts; the player total is written as a sum per
  // account in the same order.
  EXPECT_EQ(pages, 8u + 9u + 15u + 57u);
  EXPECT_EQ(players, 4u + 2u + 1u + 3u);
}

TEST_F(SampleSpaceTest, LineFeedAccountSeparatesSummaryKeysWithALoneLineFeed) {
  const Text answer = Get(SummariesTarget("20010", "3"));
  // Each key of 20010 follows a comma and a lone line feed, never ", ", and no CR LF precedes a
  // line feed, so the clean-up keeps the line feeds inside the tags.
  EXPECT_NE(answer.find("{\"blogId\":20010001,\n\"blogType\":0,\n\"title\":"), Text::npos);
  EXPECT_EQ(answer.find(", "), Text::npos);
  EXPECT_EQ(answer.find("\r\n\n"), Text::npos) << "no CR LF pair that the clean-up would remove";
  std::vector<Text> tags = MatchTexts(CleanSummaries(answer), "<img(.*?)>");
  ASSERT_EQ(tags.size(), 3u);
  // The blogId cut ends with that line feed, which is why the next test sends ids ending in %0A.
  EXPECT_EQ(CutBlogRow(tags[0]).blogId, "20010001\n");
  EXPECT_EQ(CutBlogRow(tags[0]).title, U("早春"));
}

TEST_F(SampleSpaceTest, ArticleIdIsReadAsTheNumberAtItsStart) {
  // As the real service reads it: the separator the catalogue's cut leaves behind is ignored.
  for (const char* blogId : {"20010001", "20010001%20", "20010001%0A", "20010001%0D%0A"}) {
    SCOPED_TRACE(blogId);
    Text page = Get(ArticleTarget("20010", blogId));
    int found = 0;
    TextBetweenChecked(page, sample::kBodyStartMarker, sample::kBodyEndMarker, found);
    EXPECT_EQ(found, 1);
  }
  // A separator before the number, a letter before it or a shorter number finds no article, so
  // found stays 0.
  for (const char* blogId : {"%0A20010001", "x20010001", "2001000"}) {
    SCOPED_TRACE(blogId);
    int found = 0;
    TextBetweenChecked(Get(ArticleTarget("20010", blogId)), sample::kBodyStartMarker,
                       sample::kBodyEndMarker, found);
    EXPECT_EQ(found, 0);
  }
}

TEST_F(SampleSpaceTest, ArticlesOfClosedOrUnknownSpacesHaveNoBody) {
  struct Case {
    const char* qq;
    const char* blogId;
  };
  // A closed space, an unknown number, an id of another account and an empty id each give a page
  // without the body start marker, so the checked cut returns the not-found-left text.
  for (const Case& c : {Case{"20000", "20000001"}, Case{"99999", "20001001"},
                        Case{"20001", "20002001"}, Case{"20001", ""}}) {
    Text page = Get(ArticleTarget(c.qq, c.blogId));
    EXPECT_EQ(TextBetweenChecked(page, sample::kBodyStartMarker, sample::kBodyEndMarker),
              U("未找到左边内容"))
        << c.qq << " " << c.blogId;
    EXPECT_TRUE(FindAllMatches(page, "enablecontextmenu(.*?)</p>").empty());
  }
}

TEST_F(SampleSpaceTest, TitleListPagesHoldFifteenEntriesAndPageByFrom) {
  struct Case {
    const char* qq;
    std::vector<std::size_t> pageSizes;  // every page the title pass fetches
  };
  const std::vector<Case> cases = {
      {"20000", {0}},
      {"99999", {0}},
      {"20001", {8}},
      {"20002", {9}},
      {"20015", {15, 0}},
      {"20057", {15, 15, 15, 12}},
      {"20300", std::vector<std::size_t>(20, 15)},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.qq);
    // 20300 has 300 articles, exactly 20 full pages, so the pass also fetches an empty 21st page
    // before it stops.
    if (std::string(c.qq) == "20300") c.pageSizes.push_back(0);
    space_->ClearLog();
    const Account* account = sample::FindAccount(c.qq);
    std::vector<std::string> expectedLog;
    std::size_t row = 0;
    std::size_t m = 0;
    int page = 1;
    do {  // the title pass: go on while a page held 15 entries
      std::string target = TitleListTarget(c.qq, (page - 1) * 15);
      expectedLog.push_back(target);
      std::vector<Text> entries =
          MatchTexts(Get(target), "false;(.*?)" + U("<!-- 右边功能选项 -->"));
      m = entries.size();
      ASSERT_LT(static_cast<std::size_t>(page - 1), c.pageSizes.size());
      EXPECT_EQ(m, c.pageSizes[page - 1]) << "page " << page;
      for (const Text& entry : entries) {
        ASSERT_LT(row, account->articles.size());
        const Article& article = account->articles[row++];
        // The title is compared without spaces of either width.
        EXPECT_EQ(RemoveSpaces(TextBetween(entry, "<span title=\\\"", U(" -- 发表于"))),
                  RemoveSpaces(sample::TitleListTitle(article)));
        // The blog id sits between "selectBlog(" and ");return".
        EXPECT_EQ(TextBetween(entry, "selectBlog(", ");return"), article.blogId);
      }
      ++page;
    } while (m > 14);
    // The pages fetched must match pageSizes, the rows the article count (0 without an account),
    // and the log exactly the targets fetched, in order.
    EXPECT_EQ(static_cast<std::size_t>(page - 1), c.pageSizes.size());
    EXPECT_EQ(row, account ? account->articles.size() : 0u);
    EXPECT_EQ(space_->RequestLog(), expectedLog);
  }
  // A quote of a title is written as the page writes it.
  const Account& tricky = Must("20002");
  auto quoted = std::find_if(tricky.articles.begin(), tricky.articles.end(),
                             [](const Article& a) { return a.title.find('"') != Text::npos; });
  ASSERT_NE(quoted, tricky.articles.end());
  EXPECT_EQ(sample::TitleListTitle(*quoted), U("引号&quot;标题&quot;"));
}

TEST_F(SampleSpaceTest, AlbumAndPhotoEntries) {
  for (const char* qq : kAllNumbers) {
    SCOPED_TRACE(qq);
    const Account* account = sample::FindAccount(qq);
    // An album entry runs from "<id>" to the first "</total>" after it, so each entry must begin
    // with its id and end with its total.
    std::vector<Text> entries = MatchTexts(Get(AlbumListTarget(qq)), "<id>(.*?)</total>");
    const std::size_t albums = account ? account->albums.size() : 0;
    ASSERT_EQ(entries.size(), albums);
    for (std::size_t i = 0; i < albums; ++i) {
      const sample::Album& album = account->albums[i];
      EXPECT_EQ(TextBetween(entries[i], "<name>", "</name>"), album.name);
      // <pre> holds the cover's full URL on this server.
      EXPECT_EQ(TextBetween(entries[i], "<pre>", "</pre>"), space_->Url(album.cover));
      EXPECT_EQ(TextBetween(entries[i], "<total>", "</total>"),
                std::to_string(album.photos.size()));
      EXPECT_EQ(TextBetween(entries[i], "<id>", "</id>"), album.id);

      std::vector<Text> photos =
          MatchTexts(Get(PhotoListTarget(qq, album.id)), "<pic>(.*?)</uploadtime>");
      ASSERT_EQ(photos.size(), album.photos.size()) << ToUtf8(album.name);
      for (std::size_t j = 0; j < photos.size(); ++j) {
        EXPECT_EQ(TextBetween(photos[j], "<name>", "</name>"), album.photos[j].name);
        EXPECT_EQ(TextBetween(photos[j], "<origin_url>", "</origin_url>"),
                  space_->Url(album.photos[j].path));
        EXPECT_EQ(TextBetween(photos[j], "<uploadtime>", "</uploadtime>"),
                  album.photos[j].uploadTime);
      }
    }
  }
  // A closed space lists no photos even for an album of another account, nor an unknown album.
  EXPECT_TRUE(FindAllMatches(Get(PhotoListTarget("20000", Must("20001").albums[0].id)),
                             "<pic>(.*?)</uploadtime>")
                  .empty());
  EXPECT_TRUE(FindAllMatches(Get(PhotoListTarget("20001", "")), "<pic>(.*?)</uploadtime>").empty());
}

TEST_F(SampleSpaceTest, NicknameCutYieldsTheAccountsNickname) {
  for (const char* qq : kAllNumbers) {
    SCOPED_TRACE(qq);
    const Account* account = sample::FindAccount(qq);
    // For 99999 the expected nickname is empty, and the book title holds two quotes around
    // nothing.
    Nickname cut = CutNickname(Get(PortraitTarget(qq)), qq);
    const Text nickname = account ? account->nickname : Text();
    EXPECT_EQ(cut.nickname, nickname);
    EXPECT_EQ(cut.bookTitle, "\"" + nickname + "\"" + U("的日志    QQ:") + qq);
  }
}

TEST_F(SampleSpaceTest, FilesAreSmallValidImagesAndVideos) {
  std::set<std::string> paths;
  for (const char* qq : {"20000", "20001", "20002", "20015"}) {
    const Account& account = Must(qq);
    // Portraits sit at /portrait/<number>.jpg. Paths of four accounts go into one set, so a file
    // shared by several articles is fetched only once.
    paths.insert("/portrait/" + account.qq + ".jpg");
    for (const Article& article : account.articles) {
      paths.insert(article.pictures.begin(), article.pictures.end());
      paths.insert(article.videos.begin(), article.videos.end());
    }
    for (const sample::Album& album : account.albums) {
      paths.insert(album.cover);
      for (const sample::Photo& photo : album.photos) paths.insert(photo.path);
    }
  }
  std::set<Bytes> distinct;
  std::map<std::string, int> kinds;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    RawAnswer answer = RawGet(port_, path);
    ASSERT_EQ(answer.status, 200);
    // The served body must equal the bytes FileBytes gives for the same path.
    EXPECT_EQ(answer.body, sample::FileBytes(path).value());
    EXPECT_NE(answer.body.find(path), Bytes::npos) << "the file names its own path";
    // Each file holds its own path, so distinct paths must give distinct bodies.
    distinct.insert(answer.body);
    const Bytes& b = answer.body;
    // Videos start with "FLV" or have the MP4 box type "ftyp" at byte 4; they must reach 1024
    // bytes, carry a video Content-Type, and are not decoded as images.
    if (b.starts_with("FLV") || b.substr(4, 4) == "ftyp") {
      EXPECT_GE(b.size(), 1024u);
      EXPECT_NE(answer.head.find(b.starts_with("FLV") ? "Content-Type: video/x-flv"
                                                      : "Content-Type: video/mp4"),
                std::string::npos);
      ++kinds["video"];
      continue;
    }
    // The leading bytes pick the type, and the Content-Type must name the same one: a GIF stored
    // under a .jpg name is served as image/gif.
    const char* type = b.starts_with("GIF89a")              ? "gif"
                       : b.starts_with("\xFF\xD8\xFF")      ? "jpeg"
                       : b.starts_with("\x89PNG\r\n\x1A\n") ? "png"
                                                            : "other";
    ++kinds[type];
    EXPECT_NE(answer.head.find(std::string("Content-Type: image/") + type), std::string::npos);
    // A null QImage means the bytes do not decode as a picture; pictures must also stay within
    // 1024 bytes.
    QImage image = QImage::fromData(QByteArray(b.data(), static_cast<int>(b.size())));
    EXPECT_FALSE(image.isNull()) << "does not decode";
    EXPECT_LE(b.size(), 1024u);
  }
  EXPECT_EQ(distinct.size(), paths.size());
  EXPECT_EQ(kinds["other"], 0);
  for (const char* kind : {"gif", "jpeg", "png", "video"}) EXPECT_GT(kinds[kind], 0) << kind;
  // A path under /pic/ without a file and an unknown service both answer 404.
  EXPECT_FALSE(sample::FileBytes("/pic/20001/nothing.jpg").has_value());
  EXPECT_EQ(RawGet(port_, "/pic/20001/nothing.jpg").status, 404);
  EXPECT_EQ(RawGet(port_, "/no/such/service?uin=20001").status, 404);
}

TEST_F(SampleSpaceTest, PhotoAccountHoldsThousandsOfCameraSizedJpegs) {
  const Account& account = Must("20400");
  EXPECT_TRUE(account.articles.empty());
  EXPECT_EQ(account.albums.size(), 12u);
  std::size_t photos = 0;
  for (const sample::Album& album : account.albums) photos += album.photos.size();
  EXPECT_EQ(photos, 3000u);
  // A sample across albums: first, last and a few between.
  std::set<Bytes> distinct;
  int sampled = 0;
  for (const sample::Album& album : account.albums) {
    // Samples the first, middle and last photo of each album, three per album, 36 in all; all must
    // be distinct.
    for (std::size_t j : {std::size_t(0), album.photos.size() / 2, album.photos.size() - 1}) {
      const std::string& path = album.photos[j].path;
      SCOPED_TRACE(path);
      RawAnswer answer = RawGet(port_, path);
      ASSERT_EQ(answer.status, 200);
      const Bytes& b = answer.body;
      EXPECT_EQ(b, sample::FileBytes(path).value());
      // Each photo lies between 150 and 460 KiB, begins with the JPEG SOI and APP0 markers and
      // ends with EOI, yet must decode to an 8 by 8 image.
      EXPECT_GE(b.size(), 150u * 1024);
      EXPECT_LE(b.size(), 460u * 1024);
      EXPECT_TRUE(b.starts_with("\xFF\xD8\xFF\xE0"));
      EXPECT_TRUE(b.ends_with("\xFF\xD9"));
      EXPECT_NE(b.find(path), Bytes::npos);
      QImage image = QImage::fromData(QByteArray(b.data(), static_cast<int>(b.size())));
      EXPECT_EQ(image.size(), QSize(8, 8)) << "does not decode";
      distinct.insert(b);
      ++sampled;
    }
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), sampled);
}

// ---- the request log --------------------------------------------------------------------------

TEST_F(SampleSpaceTest, LogKeepsEveryRequestAsReceivedInOrder) {
  const std::vector<std::string> targets = {
      SummariesTarget("20001", "1"),
      SummariesTarget("20001", "8"),
      "/cgi-bin/blognew/get_abs?hostUin=123%20456&num=1",  // escapes stay as sent
      "/pic/20001/20001001_0.jpg",                         // no query, no "?"
      "/fcgi-bin/fcg_list_album?uin=%A1%A120001",
      SummariesTarget("20001", "1"),
      "/no/such/path?x=1&&y=",
  };
  // Targets are sent raw, so the log must hold each byte for byte, escapes and empty parameters
  // included, in the order sent.
  for (const std::string& target : targets) RawGet(port_, target);
  EXPECT_EQ(space_->RequestLog(), targets);
  // 4: the three summary targets built with SummariesTarget and the escaped one; the empty text
  // counts every entry.
  EXPECT_EQ(space_->CountRequests("/cgi-bin/blognew/get_abs"), 4u);
  EXPECT_EQ(space_->CountRequests(SummariesTarget("20001", "1")), 2u);
  EXPECT_EQ(space_->CountRequests("/pic/"), 1u);
  EXPECT_EQ(space_->CountRequests(""), targets.size());
  space_->ClearLog();
  EXPECT_TRUE(space_->RequestLog().empty());
  EXPECT_EQ(space_->CountRequests(""), 0u);
}

TEST_F(SampleSpaceTest, ManyConcurrentRequestsAreAllAnswered) {
  const Account& large = Must("20300");
  std::vector<std::string> paths;
  // 50 articles of 20300 with four pictures each give 200 paths, each fetched on its own thread at
  // the same time.
  for (std::size_t i = 0; i < 50; ++i)
    for (const std::string& p : large.articles[i].pictures) paths.push_back(p);
  std::vector<Bytes> bodies(paths.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < paths.size(); ++i)
    threads.emplace_back([&, i] { bodies[i] = RawGet(port_, paths[i]).body; });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(bodies[i], sample::FileBytes(paths[i]).value()) << paths[i];
  // The log must show one request per path.
  EXPECT_EQ(space_->CountRequests("/pic/20300/"), paths.size());
}

// ---- faults, latency and pacing, each on a server of its own --------------------------------

class SampleFaultTest : public ::testing::Test {
 protected:
  // Each test gets its own server, so its faults, latency and pacing do not reach the suite's
  // shared server.
  void SetUp() override { ASSERT_GT(port_ = space_.Start(), 0); }
  SampleSpace space_;
  int port_ = 0;
};

TEST_F(SampleFaultTest, FaultsApplyByPrefixAndTheLongestWins) {
  const std::string typical = SummariesTarget("20001", "8");
  const std::string tricky = SummariesTarget("20002", "9");
  // Fetched before any fault, as the reference for the checks below.
  const Bytes normal = RawGet(port_, typical).body;

  space_.SetFault("/cgi-bin/", Fault::NotFound404);
  // Both prefixes cover the 20001 summaries, and the longer wins: 20001 gets the zero byte while
  // 20002 gets the shorter prefix's 404.
  space_.SetFault("/cgi-bin/blognew/get_abs?hostUin=20001", Fault::ZeroByteInText);
  RawAnswer notFound = RawGet(port_, tricky);
  EXPECT_EQ(notFound.status, 404);
  EXPECT_NE(notFound.body.find("404 Not Found"), Bytes::npos);
  // A path outside both prefixes is served normally.
  EXPECT_EQ(RawGet(port_, "/fcgi-bin/fcg_list_album?uin=20001").status, 200);

  RawAnswer zero = RawGet(port_, typical);
  EXPECT_EQ(zero.status, 200);
  // One NUL is inserted at the middle of the normal body: with a 1000-byte body it sits at byte
  // 500 and the body grows to 1001 bytes.
  ASSERT_EQ(zero.body.size(), normal.size() + 1);
  EXPECT_EQ(std::count(zero.body.begin(), zero.body.end(), '\0'), 1);
  std::size_t at = zero.body.find('\0');
  EXPECT_EQ(at, normal.size() / 2);
  // Removing the NUL gives back the normal body byte for byte.
  EXPECT_EQ(Bytes(zero.body).erase(at, 1), normal);
  // TextFromBytes stops at the NUL, so only the half before it remains.
  EXPECT_EQ(TextFromBytes(zero.body), normal.substr(0, at));

  space_.SetFault("/cgi-bin/", Fault::None);  // removes only that prefix
  EXPECT_EQ(RawGet(port_, tricky).status, 200);
  // The zero-byte fault on the longer prefix is still set.
  EXPECT_NE(RawGet(port_, typical).body, normal);
  space_.ClearFaults();
  // ClearFaults removes every prefix.
  EXPECT_EQ(RawGet(port_, typical).body, normal);
}

TEST_F(SampleFaultTest, CutMidBodySendsFewerBytesThanAnnounced) {
  const std::string page = ArticleTarget("20001", "20001006");
  const Bytes normal = RawGet(port_, page).body;
  // The prefix is the whole target, so only this page is cut.
  space_.SetFault(page, Fault::CutMidBody);
  RawAnswer cut = RawGet(port_, page);
  EXPECT_EQ(cut.status, 200);
  // The head still announces the full length; then half the body is sent and the connection
  // closed, which ReadAnswer records as eof.
  EXPECT_EQ(cut.contentLength, static_cast<long>(normal.size()));
  EXPECT_TRUE(cut.eof);
  EXPECT_EQ(cut.body, normal.substr(0, normal.size() / 2));
  // Files too: a picture cut in half.
  const std::string picture = "/pic/20001/20001006_0.jpg";
  space_.SetFault(picture, Fault::CutMidBody);
  RawAnswer half = RawGet(port_, picture);
  // For a file only the shortfall is checked.
  EXPECT_LT(static_cast<long>(half.body.size()), half.contentLength);
}

TEST_F(SampleFaultTest, StallSendsNothingAndStopEndsIt) {
  space_.SetFault("/fcgi-bin/fcg_list_album", Fault::Stall);
  int fd = Connect(port_);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendRequest(fd, AlbumListTarget("20001")));
  // recv returns -1 when nothing arrives within 300 ms.
  timeval shortWait{0, 300000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
  char byte;
  EXPECT_EQ(::recv(fd, &byte, 1, 0), -1) << "a stalled answer sent something";
  // Other paths are still served while one stalls.
  EXPECT_EQ(RawGet(port_, PortraitTarget("20001")).status, 200);
  // The stalled request is logged although it gets no answer.
  EXPECT_EQ(space_.CountRequests("/fcgi-bin/fcg_list_album"), 1u);
  space_.Stop();  // returns although a handler is stalled
  timeval safety{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &safety, sizeof safety);
  // After Stop the stalled connection must not end with a 200: either no head arrives (status 0)
  // or another status does.
  RawAnswer after = ReadAnswer(fd);
  EXPECT_NE(after.status, 200);
  ::close(fd);
}

TEST_F(SampleFaultTest, HugeAnswerStreamsWithoutEnd) {
  space_.SetFault("/cgi-bin/blognew/blog_output_data", Fault::Huge);
  // The 8 MiB limit lets ReadAnswer stop on an answer that never ends; the client then closes the
  // connection.
  RawAnswer huge = RawGet(port_, ArticleTarget("20001", "20001001"), 8u << 20);
  EXPECT_EQ(huge.status, 200);
  // A chunked answer carries no Content-Length, and the body size counted here includes the chunk
  // framing as received.
  EXPECT_EQ(huge.contentLength, -1);
  EXPECT_NE(huge.head.find("Transfer-Encoding: chunked"), std::string::npos);
  EXPECT_GE(huge.body.size(), 8u << 20);
  EXPECT_FALSE(huge.eof);
  // The server goes on serving after the client walked away, and stops with a stream open.
  EXPECT_EQ(RawGet(port_, PortraitTarget("20001")).status, 200);
  int fd = Connect(port_);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendRequest(fd, ArticleTarget("20001", "20001002")));
  space_.Stop();
  ::close(fd);
}

// 429 and 503 carry Retry-After; a fault limited to n requests answers normally afterwards.
TEST_F(SampleFaultTest, ThrottlingAndLimitedFaults) {
  const std::string picture = "/pic/20001/20001001_0.jpg";
  const Bytes file = sample::FileBytes(picture).value();
  struct Case {
    Fault fault;
    int retryAfter;
    int status;
    const char* header;
  } cases[] = {{Fault::TooManyRequests, 7, 429, "Retry-After: 7\r\n"},
               {Fault::Unavailable, 0, 503, "Retry-After: 0\r\n"},
               {Fault::TooManyRequests, -1, 429, nullptr}};
  for (const Case& c : cases) {
    // Traces status and delay as one number, e.g. 429 * 100 + 7 = 42907.
    SCOPED_TRACE(c.status * 100 + c.retryAfter);
    // Applies to the throttling answers that follow; -1 leaves out the Retry-After header.
    space_.SetRetryAfter(c.retryAfter);
    // The third argument limits the fault to two requests; the third request gets the file.
    space_.SetFault(picture, c.fault, 2);
    for (int i = 0; i < 2; ++i) {
      RawAnswer throttled = RawGet(port_, picture);
      EXPECT_EQ(throttled.status, c.status);
      if (c.header)
        EXPECT_NE(throttled.head.find(c.header), std::string::npos) << throttled.head;
      else
        EXPECT_EQ(throttled.head.find("Retry-After"), std::string::npos) << throttled.head;
    }
    RawAnswer after = RawGet(port_, picture);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, file);
  }
  // Any fault can be limited: a cut once, then the whole file.
  space_.SetFault(picture, Fault::CutMidBody, 1);
  // Half the file arrives once; the next request gets all of it.
  EXPECT_EQ(RawGet(port_, picture).body, file.substr(0, file.size() / 2));
  EXPECT_EQ(RawGet(port_, picture).body, file);
}

TEST_F(SampleFaultTest, LargeFileIsServedWithItsLength) {
  // 3 MiB plus 17 bytes, so the size is an odd number.
  const long long size = (3 << 20) + 17;
  // LargeFilePath names a file of that size whose byte i is LargeFileByte(i); every byte is
  // compared.
  RawAnswer large = RawGet(port_, sample::LargeFilePath(size));
  EXPECT_EQ(large.status, 200);
  EXPECT_EQ(large.contentLength, size);
  ASSERT_EQ(static_cast<long long>(large.body.size()), size);
  long long mismatches = 0;
  for (long long i = 0; i < size; ++i)
    if (large.body[static_cast<std::size_t>(i)] != sample::LargeFileByte(i)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  EXPECT_NE(sample::LargeFileByte(0), sample::LargeFileByte(1 << 16));  // no repeated block
}

TEST_F(SampleFaultTest, LatencyAndBandwidthSlowAnswersDown) {
  using std::chrono::steady_clock;
  const std::string target = ArticleTarget("20001", "20001006");
  const Bytes normal = RawGet(port_, target).body;

  space_.SetLatencyMs(300);
  auto start = steady_clock::now();
  EXPECT_EQ(RawGet(port_, target).body, normal);
  // A latency of 300 ms delays the answer by at least that much.
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(300));
  space_.SetLatencyMs(0);

  // At 20000 bytes a second the page cannot arrive before its size allows.
  space_.SetBytesPerSecond(20000);
  start = steady_clock::now();
  RawAnswer paced = RawGet(port_, target);
  auto elapsed = steady_clock::now() - start;
  EXPECT_EQ(paced.body, normal);
  EXPECT_EQ(paced.contentLength, static_cast<long>(normal.size()));
  // The bound is loosened by 400 bytes and 5 percent: for a 20400-byte page it is (20400 - 400) /
  // 20000 * 0.95 = 0.95 seconds.
  EXPECT_GE(std::chrono::duration<double>(elapsed).count(),
            double(normal.size() - 400) / 20000 * 0.95);
}

TEST(SampleSpaceLifecycle, StartStopAndPorts) {
  SampleSpace first;
  // Port is 0 until Start.
  EXPECT_EQ(first.Port(), 0);
  const int port = first.Start();
  ASSERT_GT(port, 0);
  // BaseUrl is the loopback address with the port, and Url appends a path to it.
  EXPECT_EQ(first.BaseUrl(), "http://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(first.Url("/pic/x.jpg"), first.BaseUrl() + "/pic/x.jpg");
  // Start on a running space and Start on a port in use both return -1.
  EXPECT_EQ(first.Start(), -1) << "already running";
  SampleSpace second;
  EXPECT_EQ(second.Start(port), -1) << "port in use";
  first.Stop();
  // Calling Stop a second time is allowed.
  first.Stop();
  // After Stop nothing listens, so RawGet cannot connect.
  EXPECT_EQ(RawGet(port, "/pic/20001/20001001_0.jpg").connected, false);
  // The freed port can be taken again, and a stopped space starts anew.
  EXPECT_EQ(second.Start(port), port);
  EXPECT_EQ(RawGet(port, PortraitTarget("20001")).status, 200);
  // second's log holds only the request it served.
  EXPECT_EQ(second.RequestLog().size(), 1u);
}

// The executable prints its port first, serves with its faults, and ends cleanly on SIGTERM.
TEST(SampleSpaceProcess, PrintsPortServesAndStopsOnSignal) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child sends its stdout into the pipe and replaces itself with the executable; _exit(127)
  // runs only when execl fails. The fault's prefix itself holds '=', and only the 20001 album list
  // is to get 404.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(SAMPLE_SPACE_EXE, SAMPLE_SPACE_EXE, "--port", "0", "--latency", "1", "--fault",
            "/fcgi-bin/fcg_list_album?uin=20001=404", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  // The first line of the child's output, read byte by byte, holds the port chosen for --port 0.
  std::string line;
  char ch;
  while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  const int port = std::atoi(line.c_str());
  ASSERT_GT(port, 0) << "first line: " << line;
  RawAnswer answer = RawGet(port, PortraitTarget("20001"));
  EXPECT_EQ(answer.status, 200);
  // The running process must give the same nickname as the model in this process.
  EXPECT_EQ(CutNickname(answer.body, "20001").nickname, Must("20001").nickname);
  EXPECT_EQ(RawGet(port, AlbumListTarget("20001")).status, 404);
  EXPECT_EQ(RawGet(port, AlbumListTarget("20002")).status, 200);
  // SIGTERM must end the child with exit status 0.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(out[0]);
}

// The executable's throttling faults: limited to their first requests, with --retry-after.
TEST(SampleSpaceProcess, ThrottlingFaultsFromTheCommandLine) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // "=429:1" lasts one request, while "=503" has no limit, so both album requests below get 503.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(SAMPLE_SPACE_EXE, SAMPLE_SPACE_EXE, "--port", "0", "--retry-after", "9", "--fault",
            "/pic/20001/=429:1", "--fault", "/fcgi-bin/=503", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char ch;
  while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  const int port = std::atoi(line.c_str());
  ASSERT_GT(port, 0) << "first line: " << line;
  RawAnswer first = RawGet(port, "/pic/20001/20001001_0.jpg");
  EXPECT_EQ(first.status, 429);
  EXPECT_NE(first.head.find("Retry-After: 9\r\n"), std::string::npos);
  // The second picture request is past the limit and gets the file.
  EXPECT_EQ(RawGet(port, "/pic/20001/20001001_0.jpg").status, 200);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RawGet(port, AlbumListTarget("20001")).status, 503);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Only a normal exit is checked here, not its status.
  EXPECT_TRUE(WIFEXITED(status));
  ::close(out[0]);
}

}  // namespace
