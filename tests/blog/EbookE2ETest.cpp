// The e-book through its handler: the project files byte for byte (with a compiler that records
// them), real e-books of downloaded accounts read back with libchm's tools, the EPUB beside it read
// back with libzip and checked with epubcheck, and the compiler missing or failing.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "EpubReadBack.h"
#include "blog/BlogHandlers.h"
#include "blog/BlogPages.h"
#include "blog/ChmCompiler.h"
#include "blog/Ebook.h"
#include "blog/Epub.h"
#include "net/PageFetch.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("电子书打包完成！");

// The line the message ends with when both books were made.
QString BothBooks(const char* nickname) {
  return QStringLiteral("\n两种电子书都已生成：%1的日志.chm 和 %1的日志.epub")
      .arg(QString::fromUtf8(nickname));
}

// Answers the nickname request with a fixed text, as the service's host of its own.
class PortraitStandIn {
 public:
  explicit PortraitStandIn(std::string answer) : answer_(std::move(answer)) {
    server_.Get("/fcg-bin/cgi_get_portrait.fcg",
                [this](const httplib::Request& req, httplib::Response& res) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  requests_.push_back(req.target);
                  res.set_content(answer_, "text/html");
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server whose accept loop has begun.
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~PortraitStandIn() {
    CloseIdleConnections();  // the server waits for idle connections to close
    server_.stop();
    thread_.join();
  }
  Text Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  std::string answer_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Keeps what the build handed over and the project files as they lay in the account folder
// while the compiler ran; writes a stand-in e-book.
class RecordingCompiler : public ChmCompiler {
 public:
  ChmOutcome Compile(const ChmJob& job) override {
    jobs.push_back(job);
    for (const Text& name :
         {Text("index.html"), EbookContentsName(), EbookIndexName(), EbookProjectName()})
      projectFiles[name] = files::ReadFile(job.accountFolder + "\\" + name).value_or("(missing)");
    files::WriteFile(job.target, "ITSF");
    return {ChmOutcome::Status::Written, {}};
  }
  std::vector<ChmJob> jobs;
  std::map<Text, Bytes> projectFiles;

 private:
  ProgramWideScope<ChmCompiler> inForce_{*this};
};

class EbookE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    SetSaveRoot(tmp.path() + "/dl");
  }

  void SetSaveRoot(const QString& root) {
    saveRoot = root;
    window.SetSaveRoot(root);
  }

  // Lists the account (every row checked) and downloads its pages.
  void Download(const char* qq) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(saveRoot) + qq;
    FillBlogRows(window.blogs, *account);
    DownloadBlogs(window.Blog());
    desktop.messages.clear();
  }

  void Build() {
    desktop.messages.clear();
    BuildChmEbook(window.Blog());
  }

  fs::path Native(const Text& relative) const {
    return *files::NativePath(accountFolder + "\\" + relative);
  }
  fs::path AccountNative() const { return *files::NativePath(accountFolder); }

  void ExpectProjectFilesGone() const {
    for (const Text& name : EbookCleanUpNames()) EXPECT_FALSE(fs::exists(Native(name))) << name;
    // No staging folder is left either.
    for (const auto& entry : fs::directory_iterator(AccountNative()))
      EXPECT_EQ(entry.path().filename().string().rfind(".chm-staging", 0), std::string::npos);
  }

  std::vector<Text> PublishTimes() const {
    std::vector<Text> times;
    for (int r = 0; r < window.blogs->Count(); ++r)
      times.push_back(window.blogs->At(r).pubTime);
    return times;
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  QString saveRoot;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

TEST_F(EbookE2E, RefusalsWriteNothing) {
  RecordingCompiler compiler;
  struct Case {
    QString qq;
    QString root;
    QString message;
  } cases[] = {
      {"", tmp.path() + "/dl", QStringLiteral("请先输入QQ号码并选择保存位置")},
      {"20001", "", QStringLiteral("请先输入QQ号码并选择保存位置")},
      {"20001", tmp.path() + "/dl", QStringLiteral("请先下载日志后再生成电子书！")},
  };
  FillBlogRows(window.blogs, *sample::FindAccount("20001"));
  for (const Case& c : cases) {
    window.SetQq(c.qq);
    window.SetSaveRoot(c.root);
    Build();
    EXPECT_EQ(desktop.messages, QStringList{c.message});
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(space.RequestLog().empty());
  }
  EXPECT_TRUE(compiler.jobs.empty());
}

// The grouping example of the contents and the worked example of the nickname cut, on a small
// account whose pages were never downloaded.
TEST_F(EbookE2E, ProjectFilesByteForByte) {
  RecordingCompiler compiler;
  PortraitStandIn portrait("cb({'1':['p',0,-1,0,0,0,'Ann',0]})");
  ServiceHosts hosts = Hosts();
  hosts.portrait = portrait.Base();
  hosts_.value = hosts;
  window.SetQq(" 12345");
  ASSERT_TRUE(QDir().mkpath(tmp.path() + "/dl 12345"));
  accountFolder = FromQString(tmp.path() + "/dl 12345");
  // The category sort (descending) turns this into the example's order: (2, A, b), (5, B, b),
  // (1, C, a); the publish-time sort into B, A, C.
  struct Row {
    const char* number;
    const char* title;
    const char* category;
    const char* time;
  } rows[] = {{"1", "C", "a", "2013-01-01 08:00"},
              {"5", "B", "b", "2013-01-03 08:00"},
              {"2", "A", "b", "2013-01-02 08:00"}};
  std::vector<BlogRow> blogRows;
  for (const Row& r : rows) blogRows.push_back({r.number, r.title, r.category, r.time, Text()});
  window.blogs->SetRows(std::move(blogRows));
  window.blogs->SetCheckMark(0, 1);  // marks play no part
  Build();

  // No page was ever downloaded: the EPUB would be empty, and is not made.
  EXPECT_EQ(desktop.messages,
            QStringList{kDone + QStringLiteral("\n其中 3 篇日志尚未下载，电子书中没有它们"
                                               "\nEPUB电子书未能生成：还没有下载任何日志"
                                               "\n只生成了 Ann的日志.chm")});
  EXPECT_EQ(portrait.Requests(),
            std::vector<std::string>{"/fcg-bin/cgi_get_portrait.fcg?uins=12345&get_nick=1"});
  ASSERT_EQ(compiler.jobs.size(), 1u);
  EXPECT_EQ(compiler.projectFiles["index.html"],
            BlogIndexHead() +
                "<tr><td width=5%>1</td><td ><A href=\"a/C1.html\">C</a></td><td width=25%>a</td>"
                "<td width=25%>2013-01-01 08:00</td></tr>\r\n"
                "<tr><td width=5%>5</td><td ><A href=\"b/B5.html\">B</a></td><td width=25%>b</td>"
                "<td width=25%>2013-01-03 08:00</td></tr>\r\n"
                "<tr><td width=5%>2</td><td ><A href=\"b/A2.html\">A</a></td><td width=25%>b</td>"
                "<td width=25%>2013-01-02 08:00</td></tr>\r\n" +
                BlogIndexTail());
  EXPECT_EQ(
      compiler.projectFiles[EbookContentsName()],
      G("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML>\r\n"
        "<HEAD><meta name=\"GENERATOR\" content=\"砚溪QQ日志下载器\">\r\n"
        "<!-- Sitemap 1.0 --></HEAD>\r\n<BODY>\r\n<OBJECT type=\"text/site properties\">    \r\n"
        "<param name=\"ImageType\" value=\"Folder\">\r\n</OBJECT>\r\n<UL>"
        "\r\n<LI><OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"b\"> </OBJECT>\r\n\r\n"
        "<UL><LI> <OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"A\"> "
        "<param name=\"Local\" value=\"b\\A2.html\"></OBJECT></UL>\r\n"
        "<UL><LI> <OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"B\"> "
        "<param name=\"Local\" value=\"b\\B5.html\"></OBJECT></UL>\r\n"
        "\r\n<LI><OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"a\"> </OBJECT>\r\n\r\n"
        "<UL><LI> <OBJECT type=\"Text/sitemap\"> <param name=\"Name\" value=\"C\"> "
        "<param name=\"Local\" value=\"a\\C1.html\"></OBJECT></UL>\r\n"
        "\r\n</UL>\r\n</BODY>\r\n</HTML>\r\n"));
  EXPECT_EQ(
      compiler.projectFiles[EbookIndexName()],
      "<HTML><HEAD>\r\n</HEAD><BODY><UL>\r\n"
      "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"B\"><PARAM NAME=\"Local\" "
      "VALUE=\"b\\B5.html\"></OBJECT>\r\n"
      "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"A\"><PARAM NAME=\"Local\" "
      "VALUE=\"b\\A2.html\"></OBJECT>\r\n"
      "<LI><OBJECT TYPE=\"text/sitemap\"><PARAM NAME=\"Name\" VALUE=\"C\"><PARAM NAME=\"Local\" "
      "VALUE=\"a\\C1.html\"></OBJECT>\r\n"
      "\r\n</UL></BODY></HTML>");
  const Text project =
      G("[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=Ann的日志.chm\r\n"
        "Contents file=内容.hhc\r\nDefault Font=宋体,12,0\r\nDefault topic=index.html\r\n"
        "Display compile progress=No\r\nEnhanced decompilation=Yes\r\nFull-text search=Yes\r\n"
        "Index file=索引.hhk\r\nLanguage=0x804 中文(中国)\r\n"
        "Title='Ann\"的日志    QQ: 12345\r\n[FILES]\r\nindex.html\r\n\r\n[INFOTYPES]");
  EXPECT_EQ(compiler.projectFiles[EbookProjectName()], project);
  // No page exists, so the compiler gets the project as it is and the three files it names.
  EXPECT_EQ(compiler.jobs[0].project, project);
  EXPECT_EQ(compiler.jobs[0].files.size(), 3u);
  // The compiler writes beside the book, which is then put in place.
  const Text besideTheBook = accountFolder + G("\\.Ann的日志.chm.part-");
  EXPECT_EQ(compiler.jobs[0].target.substr(0, besideTheBook.size()), besideTheBook);
  EXPECT_EQ(PublishTimes(),
            (std::vector<Text>{"2013-01-03 08:00", "2013-01-02 08:00", "2013-01-01 08:00"}));
  ExpectProjectFilesGone();
  EXPECT_TRUE(fs::exists(Native(G("Ann的日志.chm"))));
}

TEST_F(EbookE2E, NicknameThatWouldLeaveTheFolderIsRefused) {
  RecordingCompiler compiler;
  PortraitStandIn portrait("cb({'1':['p',0,-1,0,0,0,'..\\..\\evil',0]})");
  ServiceHosts hosts = Hosts();
  hosts.portrait = portrait.Base();
  hosts_.value = hosts;
  Download("20015");
  Build();
  EXPECT_EQ(desktop.messages,
            QStringList{QStringLiteral("电子书未能生成：昵称“..\\..\\evil”不能用作文件名。")});
  EXPECT_TRUE(compiler.jobs.empty());
  ExpectProjectFilesGone();
  QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(QStringLiteral("evil")));
}

// What libchm's enum_chmLib lists of an e-book: its file names (GBK bytes, "/生活/春游1.html").
std::set<std::string> ChmListing(const fs::path& chm) {
  QProcess enumerate;
  enumerate.start(QStringLiteral("enum_chmLib"), {QString::fromStdString(chm.string())});
  EXPECT_TRUE(enumerate.waitForFinished(60000));
  std::set<std::string> names;
  for (const QByteArray& line : enumerate.readAllStandardOutput().split('\n')) {
    const int at = line.indexOf("normal file\t\t");
    if (at >= 0) names.insert(line.mid(at + 13).toStdString());
  }
  return names;
}

TEST_F(EbookE2E, SavedPagesLinkBackToTheIndexPage) {
  RecordingCompiler compiler;
  account = sample::FindAccount("20001");
  window.SetQq("20001");
  accountFolder = FromQString(saveRoot) + "20001";
  FillBlogRows(window.blogs, *account);
  SetBlogCell(window.blogs, 1, 2, "");  // 读书笔记 without category: its page lies beside 目录.html
  DownloadBlogs(window.Blog());
  static const std::regex back(G("<A href=\"([^\"]*)\">返回目录</A>"));
  for (int i = 0; i < static_cast<int>(account->articles.size()); ++i) {
    const Text category = window.blogs->At(i).category;
    const Text relative = (category.empty() ? "" : category + "\\") + account->articles[i].title +
                          NumberToText(i + 1) + ".html";
    const std::string page = files::ReadFile(accountFolder + "\\" + relative).value_or("");
    std::smatch link;
    ASSERT_TRUE(std::regex_search(page, link, back)) << i;
    const fs::path target = Native(relative).parent_path() / fs::path(*ToUtf8Strict(link[1].str()));
    EXPECT_TRUE(fs::equivalent(target, Native(G("目录.html")))) << i << " " << link[1].str();
  }
}

class RealEbook : public EbookE2E {
 protected:
  void SetUp() override {
    EbookE2E::SetUp();
    if (QStandardPaths::findExecutable("chmcmd").isEmpty() ||
        QStandardPaths::findExecutable("enum_chmLib").isEmpty())
      GTEST_SKIP() << "chmcmd or libchm-bin missing (scripts/install-deps.sh installs them)";
  }

  // Builds with chmcmd and checks the e-book against the pages on disk: every page, every
  // picture and the contents file are in it under their Chinese names, and every picture
  // reference of every page inside it resolves to a file inside it.
  void BuildAndCheck(const Text& nickname, int pagesMissing) {
    Build();
    QString done = kDone;
    if (pagesMissing > 0)
      done += QStringLiteral("\n其中 %1 篇日志尚未下载，电子书中没有它们").arg(pagesMissing);
    // chmcmd's full-text indexer fails on these pages; the book is then made without the search
    // and the message says so.
    const QString both = BothBooks(ToUtf8(nickname).c_str());
    const QString noSearch =
        done + QStringLiteral("\n编译器无法为这些页面建立全文搜索，电子书不含全文搜索") + both;
    done += both;
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0] == done || desktop.messages[0] == noSearch)
        << desktop.messages[0].toStdString();
    const fs::path chm = Native(nickname + G("的日志.chm"));
    ASSERT_TRUE(fs::is_regular_file(chm));
    const std::set<std::string> listed = ChmListing(chm);
    for (const char* name : {"/index.html", "/内容.hhc", "/索引.hhk"})
      EXPECT_TRUE(listed.count(G(name))) << name;

    QTemporaryDir out;
    QProcess extract;
    extract.start(QStringLiteral("extract_chmLib"),
                  {QString::fromStdString(chm.string()), out.path()});
    ASSERT_TRUE(extract.waitForFinished(60000));
    static const std::regex src("<img[^>]*src=\"([^\"]*)\"");
    int pages = 0;
    for (int i = 0; i < static_cast<int>(account->articles.size()); ++i) {
      const sample::Article& a = account->articles[i];
      const Text relative = a.category + "\\" + a.title + NumberToText(i + 1) + ".html";
      const auto saved = files::ReadFile(accountFolder + "\\" + relative);
      if (!saved) continue;
      ++pages;
      const Text inBook = "/" + ReplaceAll(relative, "\\", "/");
      ASSERT_TRUE(listed.count(inBook)) << ToUtf8(inBook);
      std::ifstream in(fs::path(out.path().toStdString()) / fs::path(inBook.substr(1)),
                       std::ios::binary);
      const std::string page((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      // The page inside the book: its 返回目录 reaches the start page, the rest is as saved.
      EXPECT_EQ(page, EbookPageText(*saved, a.category)) << ToUtf8(inBook);
      EXPECT_NE(page.find(G("<A href=\"../index.html\">返回目录</A>")), std::string::npos);
      int shown = 0;
      for (auto it = std::sregex_iterator(page.begin(), page.end(), src);
           it != std::sregex_iterator(); ++it, ++shown) {
        const Text target = "/" + a.category + "/" + PercentDecode((*it)[1].str());
        EXPECT_TRUE(listed.count(target)) << ToUtf8(target);
      }
      EXPECT_EQ(shown, static_cast<int>(a.pictures.size())) << ToUtf8(inBook);
    }
    EXPECT_GT(pages, 0);
    ExpectProjectFilesGone();
    // The extracted names are GBK bytes, which QDir cannot remove.
    std::error_code ec;
    fs::remove_all(out.path().toStdString(), ec);
  }
};

TEST_F(RealEbook, TypicalAccountOpensInAnIndependentReader) {
  Download("20001");
  SortBlogList(window.Blog(), 0);  // any order before the build
  Build();
  desktop.messages.clear();
  BuildAndCheck(G("小明"), 0);  // a second build writes over the first
  std::vector<Text> times = PublishTimes();
  EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));
  EXPECT_EQ(times.size(), account->articles.size());
}

TEST_F(RealEbook, BlanksAndSignsInTheSavePathTitlesAndNickname) {
  SetSaveRoot(tmp.path() + "/my dl");
  Download("20002");
  // Three pages were never written (their titles would leave the folder).
  BuildAndCheck(G("奇怪 的名字"), 3);
}

TEST_F(RealEbook, LargeAccountListsEveryFile) {
  // 300 pages and 1200 pictures: the e-book's directory spans many chunks.
  Download("20300");
  BuildAndCheck(G("大户"), 0);
}

class BrokenCompiler : public EbookE2E {
 protected:
  void BuildWith(const QString& program) {
    ChmcmdCompiler compiler(program);
    ProgramWideScope<ChmCompiler> inForce(compiler);
    Download("20001");
    Build();
  }
  // An executable script in the test folder; `$0.count` counts its calls.
  QString Script(const char* name, const char* body) {
    const QString path = tmp.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "#!/bin/sh\nn=$(cat \"$0.count\" 2>/dev/null || echo 0)\n"
        "echo $((n + 1)) > \"$0.count\"\n");
    f.write(body);
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  int Calls(const QString& script) {
    QFile f(script + ".count");
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
  }
};

// What chmcmd prints when it dies: the error, then the stack addresses.
constexpr char kChmcmdCrash[] =
    "echo 'An unhandled exception occurred at $0000000000450DC6:'\n"
    "echo 'EAccessViolation: Access violation'\necho '  $0000000000450DC6'\nexit 217\n";

TEST_F(BrokenCompiler, MissingCompilerIsToldAndNothingClaimsSuccess) {
  BuildWith(tmp.path() + "/no-such-chmcmd");
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(
      desktop.messages[0].startsWith(QStringLiteral("CHM电子书未能生成：找不到CHM编译器 chmcmd")))
      << desktop.messages[0].toStdString();
  EXPECT_FALSE(desktop.messages[0].contains(kDone));
  EXPECT_FALSE(fs::exists(Native(G("小明的日志.chm"))));
  // The EPUB does not need the compiler.
  EXPECT_TRUE(desktop.messages[0].endsWith(QStringLiteral("\nEPUB电子书已生成：小明的日志.epub")))
      << desktop.messages[0].toStdString();
  EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.epub"))));
  ExpectProjectFilesGone();
}

TEST_F(BrokenCompiler, SearchIndexFailureStillGivesTheBookWithoutSearch) {
  if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "chmcmd missing";
  const QString script = tmp.path() + "/chmcmd without search";
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Fails like chmcmd's indexer whenever full-text search is asked for.
    f.write(
        "#!/bin/sh\nif grep -q 'Full-text search=Yes' \"$2\"; then\n"
        "  echo 'EAccessViolation: Access violation' >&2; exit 217\nfi\nexec chmcmd \"$@\"\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  BuildWith(script);
  EXPECT_EQ(
      desktop.messages,
      QStringList{kDone + QStringLiteral("\n编译器无法为这些页面建立全文搜索，电子书不含全文搜索") +
                  BothBooks("小明")});
  EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.chm"))));
  ExpectProjectFilesGone();
}

TEST_F(BrokenCompiler, FailingCompilerIsToldWithItsLastLine) {
  const QString script = tmp.path() + "/fake chmcmd";
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Leaves an empty file behind and ends with an error, as chmcmd does when it crashes.
    f.write(
        "#!/bin/sh\necho \"Writing CHM\"\n: > broken.chm\n"
        "echo 'EAccessViolation: Access violation' >&2\nexit 217\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  BuildWith(script);
  EXPECT_EQ(desktop.messages,
            QStringList{QStringLiteral("CHM电子书未能生成：CHM编译器出错。\nEAccessViolation: "
                                       "Access violation\nEPUB电子书已生成：小明的日志.epub")});
  EXPECT_FALSE(fs::exists(Native(G("小明的日志.chm"))));
  EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.epub"))));
  ExpectProjectFilesGone();
}

// chmcmd's access violations come and go with its memory layout: a crashed run is tried again,
// and the message names the error, not a stack address.
TEST_F(BrokenCompiler, CrashIsTriedAgainAndToldByItsError) {
  if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "chmcmd missing";
  const QString noSearch =
      kDone + QStringLiteral("\n编译器无法为这些页面建立全文搜索，电子书不含全文搜索") +
      BothBooks("小明");
  {
    SCOPED_TRACE("crashes twice, then compiles");
    const QString script =
        Script("chmcmd crashing twice", (std::string("if [ \"$n\" -lt 2 ]; then\n") + kChmcmdCrash +
                                         "fi\nexec setarch \"$(uname -m)\" -R chmcmd \"$@\"\n")
                                            .c_str());
    BuildWith(script);
    // The run with the search once, the run without it twice.
    EXPECT_EQ(Calls(script), 3);
    EXPECT_EQ(desktop.messages, QStringList{noSearch});
    EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.chm"))));
    ExpectProjectFilesGone();
  }
  desktop.messages.clear();
  fs::remove(Native(G("小明的日志.chm")));
  {
    SCOPED_TRACE("crashes every time");
    const QString script = Script("chmcmd always crashing", kChmcmdCrash);
    BuildWith(script);
    EXPECT_EQ(Calls(script), 4);
    EXPECT_EQ(desktop.messages,
              QStringList{QStringLiteral("CHM电子书未能生成：CHM编译器出错。\nEAccessViolation: "
                                         "Access violation\nEPUB电子书已生成：小明的日志.epub")});
    EXPECT_FALSE(fs::exists(Native(G("小明的日志.chm"))));
    ExpectProjectFilesGone();
  }
}

// A compiler killed by a signal has crashed as surely as one dead of an exception: the run is
// tried again (without the search, which is what crashes most), and the book is made.
TEST_F(BrokenCompiler, CompilerKilledByASignalIsTriedAgain) {
  if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "chmcmd missing";
  const QString script = Script(
      "chmcmd killed once", "if [ \"$n\" -lt 1 ]; then kill -SEGV $$; fi\nexec chmcmd \"$@\"\n");
  BuildWith(script);
  EXPECT_EQ(Calls(script), 2);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(desktop.messages[0].startsWith(kDone)) << desktop.messages[0].toStdString();
  EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.chm"))));
  ExpectProjectFilesGone();
}

// A compile that runs past the time limit would do so again: it is ended and not run again, with
// or without the search.
TEST_F(BrokenCompiler, CompileThatRunsPastTheLimitIsNotRunAgain) {
  const QString script = Script("chmcmd never ending", "exec sleep 60\n");
  ChmcmdCompiler compiler(script, 300);
  ProgramWideScope<ChmCompiler> inForce(compiler);
  Download("20001");
  Build();
  EXPECT_EQ(Calls(script), 1);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(desktop.messages[0].startsWith(
      QStringLiteral("CHM电子书未能生成：CHM编译器出错。\n编译超过")))
      << desktop.messages[0].toStdString();
  EXPECT_FALSE(fs::exists(Native(G("小明的日志.chm"))));
  ExpectProjectFilesGone();
}

// The first run of each project has its address layout fixed (personality ADDR_NO_RANDOMIZE),
// the layout under which chmcmd compiled every project we tried.
TEST_F(BrokenCompiler, FirstRunHasAFixedAddressLayout) {
  if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "chmcmd missing";
  const QString script = Script("chmcmd fixed layout only",
                                (std::string("p=$(cat /proc/$$/personality)\n"
                                             "if [ $(( 0x$p & 0x40000 )) -eq 0 ]; then\n") +
                                 kChmcmdCrash + "fi\nexec chmcmd \"$@\"\n")
                                    .c_str());
  BuildWith(script);
  ASSERT_EQ(desktop.messages.size(), 1);
  EXPECT_TRUE(desktop.messages[0].startsWith(kDone)) << desktop.messages[0].toStdString();
  EXPECT_TRUE(fs::is_regular_file(Native(G("小明的日志.chm"))));
}

// The EPUB of downloaded sample accounts, read back as a reader would: the mimetype first and
// stored, every article with a page in the order of the CHM's contents, every picture inside with
// the bytes the service served and the media type those bytes are, every reference inside the
// book leading to a file of it, and epubcheck finding no error and no warning. The CHM is a
// stand-in here; the real one is read back above.
class EpubE2E : public EbookE2E {
 protected:
  // The name of the book's file a reference of `from` (a name inside the zip) leads to.
  static std::string Resolve(const std::string& from, const std::string& reference) {
    std::vector<std::string> parts;
    const std::string base = from.substr(0, from.rfind('/') + 1);
    std::string path = base + reference.substr(0, reference.find('#'));
    std::size_t at = 0;
    while (at <= path.size()) {
      std::size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(at, end - at);
      at = end + 1;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
    }
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
  }

  void BuildAndReadBack(const char* nicknameUtf8, int pagesMissing) {
    RecordingCompiler compiler;
    Build();
    QString done = kDone;
    if (pagesMissing > 0)
      done += QStringLiteral("\n其中 %1 篇日志尚未下载，电子书中没有它们").arg(pagesMissing);
    EXPECT_EQ(desktop.messages, QStringList{done + BothBooks(nicknameUtf8)});

    const fs::path book = Native(G(nicknameUtf8) + G("的日志.epub"));
    const std::string zipped = epub_test::Slurp(book);
    ASSERT_EQ(zipped.substr(30, 28), "mimetypeapplication/epub+zip");
    const auto read = epub_test::ReadZip(zipped);
    ASSERT_TRUE(read.has_value());
    ASSERT_FALSE(read->empty());
    EXPECT_EQ(read->front().name, "mimetype");
    EXPECT_EQ(read->front().method, ZIP_CM_STORE);
    std::map<std::string, std::string> entries;
    for (const epub_test::ZipEntry& e : *read) entries[e.name] = e.bytes;

    // The package: its media types by name, its spine in order.
    const std::string& package = entries["EPUB/package.opf"];
    ASSERT_EQ(epub_test::XmlProblem(package), "");
    std::map<std::string, std::string> mediaTypes;
    std::map<std::string, std::string> hrefOfId;
    static const std::regex item("<item id=\"([^\"]*)\" href=\"([^\"]*)\" media-type=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(package.begin(), package.end(), item);
         it != std::sregex_iterator(); ++it) {
      mediaTypes["EPUB/" + (*it)[2].str()] = (*it)[3].str();
      hrefOfId[(*it)[1].str()] = "EPUB/" + (*it)[2].str();
    }
    std::vector<std::string> spine;
    static const std::regex itemref("<itemref idref=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(package.begin(), package.end(), itemref);
         it != std::sregex_iterator(); ++it)
      spine.push_back(hrefOfId[(*it)[1].str()]);

    // Every file in the book is declared, and every declared file is there.
    for (const auto& [name, bytes] : entries) {
      if (name == "mimetype" || name.starts_with("META-INF/") || name == "EPUB/package.opf")
        continue;
      EXPECT_TRUE(mediaTypes.count(name)) << "not declared: " << name;
    }
    for (const auto& [name, type] : mediaTypes) EXPECT_TRUE(entries.count(name)) << name;

    // The pages in the order of the CHM's contents, each once.
    // Titles stand as they are in the contents file but for a quotation mark, written &quot;.
    const std::string& contents = compiler.projectFiles[EbookContentsName()];
    std::vector<Text> locals;
    static constexpr std::string_view kLocal = "<param name=\"Local\" value=\"";
    for (std::size_t at = contents.find(kLocal); at != std::string::npos;
         at = contents.find(kLocal, at + 1)) {
      const std::size_t from = at + kLocal.size();
      const std::size_t to = contents.find('"', from);
      EXPECT_EQ(contents.substr(to, 11), "\"></OBJECT>") << "the value ends with its entry";
      locals.push_back(ReplaceAll(contents.substr(from, to - from), "&quot;", "\""));
    }
    std::map<Text, int> articleOf;
    for (int i = 0; i < static_cast<int>(account->articles.size()); ++i) {
      const sample::Article& a = account->articles[i];
      articleOf[(a.category.empty() ? "" : a.category + "\\") + a.title + NumberToText(i + 1) +
                ".html"] = i;
    }
    std::vector<int> expected;
    std::set<Text> seen;
    for (const Text& relative : locals) {
      if (!files::Exists(accountFolder + "\\" + relative) || !seen.insert(relative).second)
        continue;
      ASSERT_TRUE(articleOf.count(relative)) << ToUtf8(relative);
      expected.push_back(articleOf[relative]);
    }
    ASSERT_EQ(spine.size(), expected.size() + 1);
    EXPECT_EQ(spine[0], "EPUB/nav.xhtml");
    int pictures = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const sample::Article& a = account->articles[expected[k]];
      const std::string& page = entries[spine[k + 1]];
      SCOPED_TRACE(spine[k + 1] + " " + ToUtf8(a.title));
      EXPECT_EQ(epub_test::XmlProblem(page), "");
      EXPECT_NE(page.find("日志 " + a.blogId + " 的正文"), std::string::npos);
      EXPECT_NE(page.find("<a href=\"nav.xhtml\">返回目录</a>"), std::string::npos);
      const std::vector<std::string> shown = epub_test::Pictures(page);
      ASSERT_EQ(shown.size(), a.pictures.size());
      for (std::size_t p = 0; p < shown.size(); ++p, ++pictures) {
        const std::string name = Resolve(spine[k + 1], shown[p]);
        ASSERT_TRUE(entries.count(name)) << shown[p];
        EXPECT_EQ(entries[name], *sample::FileBytes(a.pictures[p])) << a.pictures[p];
        const auto type = PictureTypeOf(entries[name]);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(mediaTypes[name], type->mediaType) << a.pictures[p];
        EXPECT_TRUE(name.ends_with("." + std::string(type->extension))) << name;
      }
    }
    EXPECT_GT(pictures, 0);

    // Every reference inside the book reaches a file of it.
    for (const auto& [name, bytes] : entries) {
      if (!name.ends_with(".xhtml") && !name.ends_with(".ncx")) continue;
      EXPECT_EQ(epub_test::XmlProblem(bytes), "") << name;
      for (const std::string& reference : epub_test::References(bytes)) {
        if (reference.starts_with("http://") || reference.starts_with("https://")) continue;
        EXPECT_TRUE(entries.count(Resolve(name, reference))) << name << ": " << reference;
      }
    }

    SKIP_WITHOUT_EPUBCHECK();
    const epub_test::EpubcheckResult check = epub_test::RunEpubcheck(book);
    EXPECT_TRUE(check.Clean()) << check.output;
  }
};

TEST_F(EpubE2E, TypicalAccount) {
  Download("20001");
  BuildAndReadBack("小明", 0);
}

TEST_F(EpubE2E, AwkwardTitlesAndNickname) {
  SetSaveRoot(tmp.path() + "/my dl");
  Download("20002");
  BuildAndReadBack("奇怪 的名字", 3);
}

TEST_F(EpubE2E, LargeAccount) {
  Download("20300");
  BuildAndReadBack("大户", 0);
}

TEST_F(EpubE2E, EpubThatCannotBeWrittenIsToldBesideTheChm) {
  RecordingCompiler compiler;
  Download("20001");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Native(G("小明的日志.epub")).string())));
  Build();
  ASSERT_EQ(desktop.messages.size(), 1);
  const QString& message = desktop.messages[0];
  EXPECT_TRUE(message.startsWith(kDone + QStringLiteral("\nEPUB电子书未能生成：无法写入 ")))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral("\n只生成了 小明的日志.chm")))
      << message.toStdString();
  EXPECT_TRUE(fs::is_directory(Native(G("小明的日志.epub"))));
}

}  // namespace
