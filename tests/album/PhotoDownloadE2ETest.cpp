// The photo download through its handler against the sample space: the refusal, the files and
// their bytes, requests, same-named albums, hostile names, cut transfers, the completion message
// and the second press.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "album/AlbumHandlers.h"
#include "net/Checksum.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/ProxyEnvironment.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

namespace {

namespace fs = std::filesystem;

const QString kRefusal = QStringLiteral("请先输入QQ号码并选择保存位置");
const QString kConfirm = QStringLiteral(
    "点击确定开始下载日志，日志中图片过多或过大，可能造成软件假死，请耐心等待下载完成的提示即可，"
    "无需结束进程。");
const QString kDone = QStringLiteral("下载完成");

// Every file under `root`, as UTF-8 paths relative to it.
std::set<std::string> FilesUnder(const QString& root) {
  std::set<std::string> found;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) found.insert(QDir(root).relativeFilePath(it.next()).toStdString());
  return found;
}

// Records, besides the messages, which files lay on disk when the completion message came and
// the order of messages and opens.
class RecordingDesktop : public TestDesktop {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    TestDesktop::ShowMessage(parent, text);
    events.push_back("message");
    if (text.startsWith(kDone)) filesAtDone = FilesUnder(root);
  }
  void Open(const QUrl& url) override {
    TestDesktop::Open(url);
    events.push_back("open");
  }
  QString root;
  std::vector<std::string> events;
  std::set<std::string> filesAtDone;
};

struct ExpectedPhoto {
  std::string file;  // UTF-8, relative to the account folder: album/name+number.jpg
  std::string path;  // the photo's path on the sample space
};

class PhotoDownloadE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    desktop.root = tmp.path();
    window.SetSaveRoot(tmp.path() + "/dl");
    Limits().backoff = std::chrono::milliseconds(200);
    Limits().throttleWait = std::chrono::milliseconds(50);
  }

  void List(const char* qq) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    ListAlbums(window.Albums());
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
  }

  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    desktop.opened.clear();
    desktop.events.clear();
    desktop.filesAtDone.clear();
    DownloadPhotos(window.Albums());
  }

  // The photos of the given albums with their file names: the first row of a file name keeps
  // it, the n-th gets " (n)" before ".jpg".
  std::vector<ExpectedPhoto> Expected(const std::vector<int>& albums) const {
    std::vector<ExpectedPhoto> out;
    std::map<std::string, int> seen;
    for (int k : albums) {
      const sample::Album& a = account->albums[k];
      for (std::size_t j = 0; j < a.photos.size(); ++j) {
        const std::string stem =
            ToUtf8(a.name) + "/" + ToUtf8(a.photos[j].name) + std::to_string(j + 1);
        const int n = ++seen[stem];
        out.push_back(
            {stem + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".jpg", a.photos[j].path});
      }
    }
    return out;
  }
  std::vector<int> AllAlbums() const {
    std::vector<int> all;
    for (std::size_t k = 0; k < account->albums.size(); ++k) all.push_back(static_cast<int>(k));
    return all;
  }
  std::string AccountPrefix() const { return "dl" + account->qq + "/"; }
  // The photos' files and the gallery every download writes beside them.
  std::set<std::string> FilesOf(const std::vector<ExpectedPhoto>& photos) const {
    std::set<std::string> files = {AccountPrefix() + "相册目录.html"};
    for (const ExpectedPhoto& p : photos) files.insert(AccountPrefix() + p.file);
    return WithRecord(files, AccountPrefix());
  }
  std::optional<Bytes> Read(const std::string& fileUtf8) const {
    return files::ReadFile(accountFolder + "\\" + ReplaceAll(ToGbk(fileUtf8), "/", "\\"));
  }
  std::filesystem::path accountNative() const { return *files::NativePath(accountFolder); }
  QUrl AccountUrl() const {
    return QUrl::fromLocalFile(
        QDir(tmp.path() + "/dl" + QString::fromStdString(account->qq)).absolutePath());
  }

  sample::SampleSpace space;
  RecordingDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
  TestOverride<NetLimits> limits_;    // the test's own limits
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
};

TEST_F(PhotoDownloadE2E, EmptyQqOrSaveLocationIsRefusedBeforeAnything) {
  List("20001");
  struct Case {
    QString qq, root;
  } cases[] = {{"", tmp.path() + "/dl"}, {"20001", ""}, {"", ""}};
  for (const Case& c : cases) {
    window.SetQq(c.qq);
    window.SetSaveRoot(c.root);
    Download();
    EXPECT_EQ(desktop.messages, QStringList{kRefusal});
    EXPECT_TRUE(space.RequestLog().empty());
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(FilesUnder(tmp.path()).empty());
    EXPECT_FALSE(QDir(tmp.path() + "/dl20001").exists());
  }
}

TEST_F(PhotoDownloadE2E, EveryPhotoOnceWithTheServersBytesThenTheMessageThenTheFolder) {
  List("20057");
  QStringList shown;
  QObject::connect(window.statusBar, &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  Download();
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  ASSERT_EQ(photos.size(), 57u);
  EXPECT_EQ(FilesUnder(tmp.path()), FilesOf(photos));
  for (const ExpectedPhoto& p : photos) {
    EXPECT_EQ(Read(p.file), sample::FileBytes(p.path)) << p.file;
    EXPECT_EQ(space.CountRequests(p.path), 1u) << p.path;
  }
  EXPECT_EQ(space.RequestLog().size(), 57u);
  EXPECT_EQ(desktop.messages, (QStringList{kConfirm, kDone}));
  // The message came when the last file lay on disk, and the folder opened after it.
  EXPECT_EQ(desktop.filesAtDone, FilesOf(photos));
  EXPECT_EQ(desktop.events, (std::vector<std::string>{"message", "message", "open"}));
  EXPECT_EQ(desktop.opened, std::vector<QUrl>{AccountUrl()});
  EXPECT_TRUE(shown.contains(QStringLiteral("相片 57/57")));
  EXPECT_EQ(window.photoList->CurrentRow(), 56);
}

// A proxy address whose password curl cannot take apart (an '@' in it) is quoted whole in curl's
// error. The password reaches neither the message nor any file of the account folder: the
// gallery that lists each photo's reason, the file record, SHA256SUMS.
TEST_F(PhotoDownloadE2E, AProxysPasswordReachesNoMessageAndNoFile) {
  List("20001");
  // The photos where a service on the web has them: reached through the proxy.
  std::vector<PhotoRow> rows = window.photos->Rows();
  for (PhotoRow& row : rows)
    row.address = ReplaceAll(row.address, space.BaseUrl(), "http://photos.example.invalid");
  window.photos->SetRows(rows);
  ProxyEnvironment proxies;
  proxies.Set("http_proxy", "http://alice:s3cr@t@proxy.corp:3128");
  Limits().networkRetries = 0;
  Download();
  ASSERT_EQ(desktop.messages.size(), 2);
  const std::string message = desktop.messages[1].toStdString();
  EXPECT_NE(message.find("张相片未能保存"), std::string::npos) << message;
  EXPECT_NE(message.find("'http://proxy.corp:3128'"), std::string::npos) << message;
  EXPECT_EQ(message.find("alice"), std::string::npos) << message;
  EXPECT_EQ(message.find("s3cr"), std::string::npos) << message;

  const auto gallery = Read("相册目录.html");
  ASSERT_TRUE(gallery.has_value());
  EXPECT_NE(gallery->find("http://proxy.corp:3128"), std::string::npos);
  int checked = 0;
  for (const std::string& file : FilesUnder(tmp.path())) {
    std::ifstream in(tmp.path().toStdString() + "/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("alice"), std::string::npos) << file;
    EXPECT_EQ(bytes.find("s3cr"), std::string::npos) << file;
    ++checked;
  }
  EXPECT_GE(checked, 3) << "the gallery, the file record and SHA256SUMS";
}

// The links of 相册目录.html to the photos, in the order the gallery shows them, decoded.
std::vector<std::string> GalleryLinks(const std::string& gallery) {
  std::vector<std::string> links;
  const std::string start = "<figure><a href=\"";
  for (std::size_t at = gallery.find(start); at != std::string::npos;
       at = gallery.find(start, at + 1)) {
    const std::size_t from = at + start.size();
    links.push_back(QUrl::fromPercentEncoding(QByteArray::fromStdString(gallery.substr(
                                                  from, gallery.find('"', from) - from)))
                        .toStdString());
  }
  return links;
}

TEST_F(PhotoDownloadE2E, FileNamesAndSameNamedAlbumsSharingOneFolder) {
  List("20001");
  Download();
  // 旅行 twice: one folder; the second 旅行's IMG_00011.jpg and IMG_00022.jpg are the first's
  // names, so those two rows are saved as IMG_00011 (2).jpg and IMG_00022 (2).jpg.
  const std::set<std::string> expected = WithRecord(
      {"dl20001/旅行/IMG_00011.jpg", "dl20001/旅行/IMG_00022.jpg", "dl20001/旅行/IMG_00033.jpg",
       "dl20001/旅行/IMG_00044.jpg", "dl20001/旅行/IMG_00011 (2).jpg",
       "dl20001/旅行/IMG_00022 (2).jpg", "dl20001/家人/全家福1.jpg", "dl20001/家人/生日 聚会2.jpg",
       "dl20001/家人/IMG_00013.jpg", "dl20001/相册目录.html"},
      "dl20001/");
  EXPECT_EQ(FilesUnder(tmp.path()), expected);
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  for (const ExpectedPhoto& p : photos)
    EXPECT_EQ(Read(p.file), sample::FileBytes(p.path)) << p.file;
  EXPECT_EQ(Read("旅行/IMG_00011 (2).jpg"), sample::FileBytes(account->albums[2].photos[0].path));
  EXPECT_EQ(space.CountRequests("/photo/"), 9u);
  EXPECT_EQ(
      desktop.messages,
      (QStringList{kConfirm, QStringLiteral("下载完成\n其中 2 张相片因文件名与另一个相同，另存为"
                                            "带编号的名字，如“IMG_00011 (2).jpg”")}));
  EXPECT_EQ(desktop.opened, std::vector<QUrl>{AccountUrl()});
  // The gallery links every photo to its own file: the two 旅行 share one section, the first's
  // photos before the second's.
  std::vector<std::string> inGallery;
  for (int k : {0, 2, 1})
    for (const ExpectedPhoto& p : photos)
      if (p.path.find(ToUtf8(account->albums[k].id)) != std::string::npos)
        inGallery.push_back(p.file);
  EXPECT_EQ(GalleryLinks(Read("相册目录.html").value_or("")), inGallery);
  ExpectArchiveConsistent(accountNative());
}

// Each saved photo carries its upload time (上传时间, local time) as its modification time; one
// whose time cannot be read keeps the time it was saved, and a photo already there keeps its
// time on the next press.
TEST_F(PhotoDownloadE2E, PhotosCarryTheirUploadTime) {
  List("20057");
  const QString unreadable = QStringLiteral("上传于很久以前");
  std::vector<PhotoRow> rows = window.photos->Rows();
  rows[5].uploadTime = FromQString(unreadable);
  window.photos->SetRows(rows);
  const auto before = QDateTime::currentDateTime().addSecs(-2);
  Download();
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  ASSERT_EQ(photos.size(), 57u);
  auto modified = [this](const std::string& file) {
    return QFileInfo(tmp.path() + "/dl20057/" + QString::fromStdString(file)).lastModified();
  };
  for (int row = 0; row < 57; ++row) {
    const QDateTime time = modified(photos[row].file);
    if (row == 5) {
      EXPECT_GE(time, before);
      continue;
    }
    const QDateTime upload = QDateTime::fromString(ToQString(window.photos->At(row).uploadTime),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(upload.isValid()) << row;
    EXPECT_EQ(time, upload) << photos[row].file;
    EXPECT_EQ(Read(photos[row].file), sample::FileBytes(photos[row].path));
  }
  // Pressed again, nothing is fetched or touched.
  const QDateTime kept = modified(photos[5].file);
  Download();
  EXPECT_TRUE(space.RequestLog().empty());
  EXPECT_EQ(modified(photos[5].file), kept);
  EXPECT_EQ(modified(photos[0].file), QDateTime::fromString(ToQString(window.photos->At(0).uploadTime),
                                                            QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Account 20004's album 会变的相册 lists four photos named 照片 the first time, then only the
// fourth, first and third: one photo deleted on the service, the order changed. Every path once
// saved stays the photo's: the second press fetches nothing, keeps the deleted photo's file where
// it lies, and the gallery shows the album in its order of now, each photo linking its own file.
TEST_F(PhotoDownloadE2E, AlbumThatLostAndReorderedPhotosKeepsEveryFileAndFetchesNothing) {
  List("20004");
  const sample::Album& changing = account->albums[0];
  ASSERT_TRUE(changing.relisted);
  ASSERT_EQ(window.photos->Count(), 6);
  Download();
  EXPECT_EQ(desktop.messages.value(1), kDone);
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(Read("会变的相册/照片" + std::to_string(j + 1) + ".jpg"),
              sample::FileBytes(changing.photos[j].path));
  const std::set<std::string> first = FilesUnder(tmp.path());

  List("20004");  // the album has changed since
  ASSERT_EQ(window.photos->Count(), 5);
  Download();
  EXPECT_EQ(space.CountRequests("/photo/"), 0u);
  // Every file as it was, the deleted photo's included.
  EXPECT_EQ(FilesUnder(tmp.path()), first);
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(Read("会变的相册/照片" + std::to_string(j + 1) + ".jpg"),
              sample::FileBytes(changing.photos[j].path));
  EXPECT_EQ(desktop.messages.value(1),
            QStringLiteral("下载完成\n其中 5 张相片已在目录中，没有重新下载\n服务上已不再列出的 1 "
                           "张相片仍保留在目录中，没有删除"));
  // The fourth, first and third photo, in that order, each at the file it was saved to.
  const std::vector<std::string> links = GalleryLinks(Read("相册目录.html").value_or(""));
  ASSERT_GE(links.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(links.begin(), links.begin() + 3),
            (std::vector<std::string>{"会变的相册/照片4.jpg", "会变的相册/照片1.jpg",
                                      "会变的相册/照片3.jpg"}));
  ExpectArchiveConsistent(accountNative());
}

// A photo the user edited (rotated, retouched) is theirs: a later download never writes over it.
// The original is fetched again under a numbered name, and the edited file stays listed as it is
// now. A photo the user deleted is restored at its own path.
TEST_F(PhotoDownloadE2E, UserEditedPhotoIsNeverOverwrittenAndADeletedOneIsRestored) {
  List("20015");
  Download();
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  ASSERT_GE(photos.size(), 2u);
  const fs::path edited = accountNative() / photos[0].file;
  { std::ofstream(edited, std::ios::binary | std::ios::trunc) << "rotated by the user"; }
  // An editor gives the file a time of its own.
  fs::last_write_time(edited, fs::file_time_type::clock::now());
  fs::remove(accountNative() / photos[1].file);

  Download();
  std::vector<std::string> requested = space.RequestLog();
  std::sort(requested.begin(), requested.end());
  std::vector<std::string> expectedRequests = {photos[0].path, photos[1].path};
  std::sort(expectedRequests.begin(), expectedRequests.end());
  EXPECT_EQ(requested, expectedRequests);
  EXPECT_EQ(Read(photos[0].file), std::optional<Bytes>("rotated by the user"));
  const std::string numbered = photos[0].file.substr(0, photos[0].file.size() - 4) + " (2).jpg";
  EXPECT_EQ(Read(numbered), sample::FileBytes(photos[0].path));
  EXPECT_EQ(Read(photos[1].file), sample::FileBytes(photos[1].path));
  const QString done = desktop.messages.value(1);
  EXPECT_TRUE(done.contains(QStringLiteral("1 个文件在保存后被修改过"))) << done.toStdString();
  EXPECT_TRUE(done.contains(QStringLiteral("记录中的 1 个文件已不在目录中")))
      << done.toStdString();
  ExpectArchiveConsistent(accountNative());

  // Once more: nothing to fetch, nothing to tell.
  Download();
  EXPECT_EQ(space.CountRequests("/photo/"), 0u);
  EXPECT_EQ(Read(photos[0].file), std::optional<Bytes>("rotated by the user"));
  ExpectArchiveConsistent(accountNative());
}

// A catalogue that is damaged or gone never stops a download: what it cannot vouch for is
// fetched again and, when the file there holds the very bytes, kept instead of a second copy; an
// older version's text record is taken over, so nothing is fetched then.
TEST_F(PhotoDownloadE2E, DamagedOrMissingCatalogueIsRebuiltAndNeverStopsTheDownload) {
  List("20015");
  Download();
  const fs::path folder = accountNative();
  const fs::path catalogue = folder / ToUtf8(CatalogueName());
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  // The record an older version kept: size, SHA-256, path and address of every photo.
  std::vector<RecordEntry> older;
  for (const ExpectedPhoto& p : photos) {
    const Bytes bytes = *sample::FileBytes(p.path);
    older.push_back({p.file, space.Url(p.path), static_cast<long long>(bytes.size()),
                     Sha256Hex(bytes)});
  }
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::size_t fetched;  // photos fetched again
  } cases[] = {
      {"catalogue of garbage",
       [&] { std::ofstream(catalogue, std::ios::binary | std::ios::trunc) << "\x01\x02 no use"; },
       15},
      {"catalogue gone", [&] { fs::remove(catalogue); }, 15},
      {"catalogue and SHA256SUMS gone",
       [&] {
         fs::remove(catalogue);
         fs::remove(folder / "SHA256SUMS");
       },
       15},
      {"an older version's record instead",
       [&] {
         fs::remove(catalogue);
         fs::remove(folder / "SHA256SUMS");
         std::ofstream(folder / ToUtf8(FileRecordName()), std::ios::binary) << RecordText(older);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    Download();
    EXPECT_EQ(space.CountRequests("/photo/"), c.fetched);
    EXPECT_TRUE(desktop.messages.value(1).startsWith(kDone))
        << desktop.messages.value(1).toStdString();
    for (const ExpectedPhoto& p : photos)
      EXPECT_EQ(Read(p.file), sample::FileBytes(p.path)) << p.file;
    // No second copy of anything, and the older record lives on in the catalogue only.
    std::set<std::string> expected = FilesOf(photos);
    if (fs::exists(catalogue.string() + ".damaged"))
      expected.insert(AccountPrefix() + ToUtf8(CatalogueName()) + ".damaged");
    EXPECT_EQ(FilesUnder(tmp.path()), expected);
    ExpectArchiveConsistent(folder);
  }
}

TEST_F(PhotoDownloadE2E, DoubleClickedAlbumIsAllThatIsDownloaded) {
  List("20001");
  window.albumList->SetCurrentRow(1);
  ListAlbumPhotos(window.Albums());
  Download();
  EXPECT_EQ(FilesUnder(tmp.path()), FilesOf(Expected({1})));
  EXPECT_EQ(space.CountRequests("/photo/"), 3u);
  EXPECT_EQ(desktop.messages, (QStringList{kConfirm, kDone}));
}

TEST_F(PhotoDownloadE2E, HostileNamesWriteNothingOutsideTheAccountFolder) {
  List("20002");
  Download();
  // ".." and "斜/杠" as album names and "..\..\evil" as a photo name get no file; the rest goes on.
  EXPECT_EQ(FilesUnder(tmp.path()),
            WithRecord({"dl20002/带 空格/照片 一1.jpg", "dl20002/相册目录.html"}, "dl20002/"));
  EXPECT_EQ(Read("带 空格/照片 一1.jpg"), sample::FileBytes(account->albums[0].photos[0].path));
  EXPECT_EQ(space.CountRequests("/photo/"), 1u);
  EXPECT_EQ(desktop.messages,
            (QStringList{kConfirm, QStringLiteral("下载完成\n其中 3 张相片未能保存，最常见的原因："
                                                  "相册名或相片名不能用作文件名")}));
  EXPECT_EQ(desktop.opened, std::vector<QUrl>{AccountUrl()});
}

TEST_F(PhotoDownloadE2E, TransferCutEveryTimeLeavesNoFileAndIsCounted) {
  List("20015");
  const std::string cutPath = account->albums[0].photos[4].path;
  space.SetFault(cutPath, sample::Fault::CutMidBody);
  Download();
  std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  const std::string cutFile = photos[4].file;
  photos.erase(photos.begin() + 4);
  // Not a broken half, not an empty file, no temporary left behind.
  EXPECT_EQ(FilesUnder(tmp.path()), FilesOf(photos));
  EXPECT_FALSE(Read(cutFile).has_value());
  EXPECT_EQ(space.CountRequests(cutPath), static_cast<std::size_t>(1 + Limits().networkRetries));
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_TRUE(desktop.messages[1].startsWith(
      QStringLiteral("下载完成\n其中 1 张相片未能保存，最常见的原因：")))
      << desktop.messages[1].toStdString();
  EXPECT_EQ(desktop.opened, std::vector<QUrl>{AccountUrl()});
}

TEST_F(PhotoDownloadE2E, TransferCutOnceIsRetriedAndSavedWhole) {
  List("20015");
  const std::string cutPath = account->albums[0].photos[7].path;
  space.SetFault(cutPath, sample::Fault::CutMidBody, 1);  // the first try only
  Download();
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  EXPECT_EQ(FilesUnder(tmp.path()), FilesOf(photos));
  EXPECT_EQ(Read(photos[7].file), sample::FileBytes(cutPath));
  EXPECT_EQ(space.CountRequests(cutPath), 2u);
  EXPECT_EQ(desktop.messages, (QStringList{kConfirm, kDone}));
}

TEST_F(PhotoDownloadE2E, SecondPressFetchesOnlyWhatIsMissing) {
  List("20057");
  const std::vector<ExpectedPhoto> photos = Expected(AllAlbums());
  space.SetFault(photos[3].path, sample::Fault::NotFound404);
  space.SetFault(photos[40].path, sample::Fault::NotFound404);
  Download();
  EXPECT_EQ(desktop.messages.value(1),
            QStringLiteral("下载完成\n其中 2 张相片未能保存，最常见的原因：HTTP 404"));
  EXPECT_EQ(FilesUnder(tmp.path()).size(), 59u);  // and the gallery, record, sums and lock

  space.ClearFaults();
  Download();
  // The two requests run in parallel: their order in the log is not fixed.
  std::vector<std::string> requested = space.RequestLog();
  std::sort(requested.begin(), requested.end());
  std::vector<std::string> missing = {photos[3].path, photos[40].path};
  std::sort(missing.begin(), missing.end());
  EXPECT_EQ(requested, missing);
  EXPECT_EQ(FilesUnder(tmp.path()), FilesOf(photos));
  EXPECT_EQ(desktop.messages.value(1),
            QStringLiteral("下载完成\n其中 55 张相片已在目录中，没有重新下载"));

  Download();
  EXPECT_TRUE(space.RequestLog().empty());
  EXPECT_EQ(desktop.messages.value(1),
            QStringLiteral("下载完成\n其中 57 张相片已在目录中，没有重新下载"));
  for (const ExpectedPhoto& p : photos)
    EXPECT_EQ(Read(p.file), sample::FileBytes(p.path)) << p.file;
}

TEST_F(PhotoDownloadE2E, NoPhotosStillCreatesTheFolderTellsAndOpens) {
  List("20000");
  ASSERT_EQ(window.photos->Count(), 0);
  Download();
  EXPECT_TRUE(QDir(tmp.path() + "/dl20000").exists());
  EXPECT_EQ(FilesUnder(tmp.path()), WithRecord({"dl20000/相册目录.html"}, "dl20000/"));
  EXPECT_TRUE(space.RequestLog().empty());
  EXPECT_EQ(desktop.messages, (QStringList{kConfirm, kDone}));
  EXPECT_EQ(desktop.opened, std::vector<QUrl>{AccountUrl()});
}

}  // namespace
