#pragma once
// The sample space: a small HTTP server on 127.0.0.1 that answers the requests the program makes
// of the QQ Zone web services, in GBK, for a fixed set of generated accounts. Tests start it
// in-process, the demo and the benchmarks run it as the qzone-sample-space process. It also
// answers as a proxy would: a request for a whole address ("GET http://b.qzone.qq.com/...") gets
// the answer to its path, so a program run with http_proxy=http://127.0.0.1:PORT reaches the
// sample space under the real service hosts (the answers' own addresses name 127.0.0.1, which is
// never reached through a proxy).
//
// The accounts are a public data model, so a test can work out what the program should produce.
// Texts in the model are GBK exactly as they appear in the answers. File addresses are kept as
// paths ("/pic/20001/2001001_0.jpg"); the answers write them as absolute addresses on the
// running server (SampleSpace::Url).

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

namespace sample {

// What a request whose path and query start with a registered prefix gets instead of its answer.
enum class Fault {
  None,
  NotFound404,      // status 404 with a small HTML page
  CutMidBody,       // the full Content-Length is announced, half the body is sent, then the cut
  Stall,            // nothing is sent until Stop() (or 120 s)
  ZeroByteInText,   // the normal answer with one zero byte in its middle
  Huge,             // a chunked answer of 1 GiB, streamed without being held in memory
  TooManyRequests,  // status 429 with a Retry-After header (see SetRetryAfter)
  Unavailable,      // status 503 with a Retry-After header
  PlainText,        // status 200 with a short plain text of no marker, tag or entry at all
  Trickle,          // the normal answer, announced whole and sent one byte every quarter second
};

struct SampleOptions {
  int latencyMs = 0;        // added before every answer
  long bytesPerSecond = 0;  // each answer's body is paced to this rate; 0 = unlimited
  // Added before the first answer on each new connection, as a handshake would cost it.
  int connectionDelayMs = 0;
};

struct Photo {
  Text name;         // <name>
  std::string path;  // <origin_url> is Url(path)
  Text uploadTime;   // <uploadtime>
};

struct Album {
  Text id;                    // <id>, also the albumid of the photo-list request
  Text name;                  // <name>; two albums of an account may share it
  std::string cover;          // <pre> is Url(cover)
  std::vector<Photo> photos;  // <total> is their number
  // An album that changes between two listings: its photo list answers `photos` to the first
  // request and these to every later one (of the same running sample space), as after the owner
  // deleted and re-ordered photos; <total> follows.
  std::optional<std::vector<Photo>> relisted;
};

struct Article {
  Text blogId;    // digits, the blogid of the article request
  Text title;     // as written in the summaries (the catalogue's clean-up still applies)
  Text category;  // cate
  Text pubTime;   // "2013-04-01 10:20"
  int commentNum = 0;
  std::vector<std::string> pictures;  // picture paths in body order, duplicates kept
  std::vector<std::string> videos;    // video paths in player order; the page writes Url(path)
  // Markup of the article's own after its first paragraph (GBK), as an editor writes it; most
  // articles have none.
  Text prose;
  // Picture tags as the editors of the early years wrote them: the even ones <IMG SRC=...> in
  // capitals without quotes, the odd ones <img src="..."> closed by a plain '>'. Otherwise every
  // tag is <img src="..." ... />.
  bool oldTags = false;
};

struct Account {
  std::string qq;
  Text nickname;        // what the portrait answer yields through the nickname cut
  bool closed = false;  // every listing answers without entries
  // The title list answers its first page whatever the offset, as a service may.
  bool repeatsTitlePages = false;
  // What follows the comma between two keys of a blog summary: a blank, or a lone line feed.
  std::string keySeparator = " ";
  std::vector<Article> articles;
  std::vector<Album> albums;
};

// The generated accounts (the same on every run), by QQ number:
//   20000  closed: every listing answers without entries
//   20001  typical: 8 articles; "海边的一天" has one video, "山里的夏天" two (two players in one
//          article), "无题" one; albums 旅行, 家人, 旅行 again (photo names that collide with the
//          first's) and the empty album 空相册
//   20002  awkward names: titles, categories, album and photo names with blanks, full-width
//          blanks, quotes, "..", "\", "/"; videos in its first two articles; the second,
//          全角　空格, also holds prose as an editor writes it (indents of U+3000, no-break spaces,
//          line breaks, a table, a list, hidden text, a script)
//   20003  album and photo names that mean something in a link ('#', '?', '%', quotes, '&',
//          '<', blanks), all of them good file names; no articles
//   20005  pages of an old editor: picture tags written <IMG SRC=...> and <img src="..."> closed
//          by '>', the title 甲&乙<丙, and prose of 300 and of 20 000 unclosed <FONT> lines, each
//          line nested in the one before; no albums
//   20004  an album that changes between two listings: 会变的相册 lists four photos all named 照片
//          (files 照片1.jpg .. 照片4.jpg) the first time and, from the second request of its photo
//          list on, only the fourth, first and third, in that order, so 照片1.jpg and 照片2.jpg
//          then stand for other photos; 不变的相册 stays as it is; no articles
//   20007  an album whose id holds bytes that are not GBK (so do its cover and photo addresses,
//          which carry the id), beside an ordinary one; no articles
//   20010  summaries whose keys are separated by a lone line feed
//   20015  exactly 15 articles (one full title-list page); a video in article 15
//   20030  exactly 30 articles (two full pages); videos in articles 2, 16 (two players) and 30
//   20057  57 articles; videos in articles 16, 31 and 57
//   20300  300 articles with 4 pictures each, a video every 50 articles; 3 albums of 100 photos
//   20400  3000 photos in twelve albums (400 down to 150 each), each a valid JPEG of 150 to 450 KB
//          generated from its path; no articles
//   20020  20 articles whose title list answers its first page whatever the offset
//   20500  20 000 small photos in forty albums of 500; no articles
//   23000  3000 articles with 4 pictures each (12 000 pictures), for the memory of the e-books;
//          no albums
// Videos are served under /video/<qq>/<blogid>_<k>.flv (k from 0 in player order): a three-second
// clip that plays, MP4 for k = 0 (whatever the name says) and FLV for the others.
// Below: the accounts and one of them by QQ number. A number that is
// not among them (or has blanks around it) gives nullptr and is answered like a closed space.
// 20600 (a hundred albums of a thousand photos each, for the listing's memory at scale) is found
// by its number but not among Accounts(): only a process that asks for it builds it.
const std::vector<Account>& Accounts();
const Account* FindAccount(std::string_view qq);

// Markers of the article page; each ends with a carriage return and no line feed.
inline constexpr std::string_view kBodyStartMarker =
    "<td valign=\"top\" style=\"word-wrap:break-word\">\r";
inline constexpr std::string_view kBodyEndMarker =
    "<img id=\"paperPicArea1\" style=\"position:relative;display:none;top:auto;\" "
    "src=\"/ac/b.gif\" />\r";
inline constexpr std::string_view kWrapperStartMarker =
    "<div id=\"blogContainer\" style=\"position:relative; overflow:hidden; height:100%;\" >\r";
inline constexpr std::string_view kWrapperEndMarker =
    "<div id=\"blogDetailDiv\" style=\"font-size:14px;\">\r";
// The title list holds at most this many entries per page.
inline constexpr int kTitlesPerPage = 15;

// The article page as served, with baseUrl ("http://127.0.0.1:PORT") in its addresses.
Text ArticlePage(const Account& account, const Article& article, const std::string& baseUrl);
// Exactly the text between the body start marker and the body end marker of that page. The
// wrapper markers lie inside it, with ArticleWrapper() between them.
Text ArticleBody(const Account& account, const Article& article, const std::string& baseUrl);
// The text between the wrapper start and end markers (the same for every article, never empty).
Text ArticleWrapper();
// The title as the title list writes it: a double quote of the title appears as &quot;.
Text TitleListTitle(const Article& article);

// A file of `size` bytes served streamed, never held in memory: "/large/" + size. Its byte at
// offset i is LargeFileByte(i), so a reader can check it piece by piece.
std::string LargeFilePath(long long size);
char LargeFileByte(long long offset);

// The bytes served at a file path (picture, photo, video, portrait), nothing for any other
// path. Pictures and photos are small valid JPEG, GIF or PNG images that carry their own path
// in a comment, so every file differs from every other; videos are the sample clip with their
// path at the end.
std::optional<Bytes> FileBytes(std::string_view path);

class SampleSpace {
 public:
  explicit SampleSpace(SampleOptions options = {});
  ~SampleSpace();  // stops the server
  SampleSpace(const SampleSpace&) = delete;
  SampleSpace& operator=(const SampleSpace&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port), serves on a thread of its own and returns the
  // port once connections are accepted; -1 when the port cannot be bound or it already runs.
  // 48 requests are worked on at once; more wait their turn (a stalled one holds its place).
  int Start(int port = 0);
  // Ends stalled and streaming answers, then the server; returns when it is down. Idempotent.
  // The program's idle connections to it are closed first: the server waits for every open
  // connection to close.
  void Stop();

  int Port() const;                              // 0 before Start
  std::string BaseUrl() const;                   // "http://127.0.0.1:PORT"
  std::string Url(std::string_view path) const;  // BaseUrl() + path

  // Every request received, in arrival order: the path, plus "?" and the query when there is
  // one, exactly as received ("/cgi-bin/blognew/get_abs?hostUin=20001&blogType=0&...").
  std::vector<std::string> RequestLog() const;
  void ClearLog();
  // The number of logged requests whose path and query start with prefix.
  std::size_t CountRequests(std::string_view pathPrefix) const;
  // When each of those requests arrived, in arrival order.
  std::vector<std::chrono::steady_clock::time_point> RequestTimes(
      std::string_view pathPrefix) const;

  // Faults by prefix of path and query; where several prefixes match, the longest wins.
  // Fault::None removes a prefix. With times >= 0 only that many requests get the fault, and
  // the prefix is answered normally afterwards (a cut once, then the whole file).
  // Thread-safe, effective for the next request.
  void SetFault(std::string pathAndQueryPrefix, Fault f, int times = -1);
  // The Retry-After of the 429 and 503 faults in seconds (1 unless set); -1 sends none.
  void SetRetryAfter(int seconds);
  void ClearFaults();
  void SetLatencyMs(int ms);
  void SetConnectionDelayMs(int ms);
  // The number of new connections that have sent a request since the start (or ClearLog).
  std::size_t Connections() const;
  void SetBytesPerSecond(long bytesPerSecond);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sample
