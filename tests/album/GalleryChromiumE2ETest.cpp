// The gallery a photo download writes, opened from the disk in headless Chromium: every thumbnail
// loads (lazily loaded ones scrolled to), and every link reaches its photo's file, for a typical
// account and for album and photo names that mean something in a link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <set>

#include "album/AlbumHandlers.h"
#include "net/ServiceHosts.h"
#include "platform/Gbk.h"
#include "support/HeadlessChromium.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

namespace {

// Added to a copy of the gallery beside it (so its links resolve the same): scrolls every picture
// into view, waits until each has loaded or failed, then writes what the browser made of the
// pictures and links into the page.
constexpr char kProbe[] = R"(<script>
(async () => {
  const pause = ms => new Promise(done => setTimeout(done, ms));
  const images = [...document.images];
  for (const image of images) { image.scrollIntoView(); await pause(20); }
  const until = Date.now() + 10000;
  while (images.some(image => !image.complete) && Date.now() < until) await pause(50);
  const result = document.createElement('pre');
  result.id = 'probe';
  result.textContent = JSON.stringify({
    images: images.map(image => ({src: image.src, lazy: image.loading,
                                  loaded: image.complete && image.naturalWidth > 0})),
    links: [...document.links].map(link => link.href)});
  document.body.appendChild(result);
})();
</script>
)";

class GalleryInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ChromiumProgram().isEmpty())
      GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it): "
                      "the gallery is not looked at in a browser";
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  // Lists and downloads the account's photos; the account folder.
  QString Download(const char* qq) {
    window.SetQq(QString::fromLatin1(qq));
    ListAlbums(window.Albums());
    DownloadPhotos(window.Albums());
    return tmp.path() + "/dl" + QString::fromLatin1(qq);
  }

  // The photo files on disk below the account folder (absolute, clean paths).
  static std::set<QString> PhotoFiles(const QString& account) {
    std::set<QString> found;
    for (const QString& album : QDir(account).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& photo : QDir(account + "/" + album).entryList(QDir::Files))
        found.insert(QDir::cleanPath(account + "/" + album + "/" + photo));
    return found;
  }

  // Opens the gallery with the probe and checks what Chromium made of it.
  void ExpectEveryPictureAndLinkReachesItsFile(const QString& account) {
    QFile gallery(account + QStringLiteral("/相册目录.html"));
    ASSERT_TRUE(gallery.open(QIODevice::ReadOnly));
    QByteArray page = gallery.readAll();
    ASSERT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    const QString probePath = account + "/gallery-probe.html";
    QFile probe(probePath);
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write(page.replace("</body>", QByteArray(kProbe) + "</body>"));
    probe.close();

    const QString dom = ChromiumDumpDom(QUrl::fromLocalFile(probePath), 20000, QSize(1000, 700));
    const int from = dom.indexOf("<pre id=\"probe\">");
    const int to = dom.indexOf("</pre>", from);
    ASSERT_GE(from, 0) << dom.left(2000).toStdString();
    QString json = dom.mid(from + 16, to - from - 16);
    json.replace("&lt;", "<").replace("&gt;", ">").replace("&nbsp;", " ").replace("&amp;", "&");
    const QJsonObject result = QJsonDocument::fromJson(json.toUtf8()).object();

    const std::set<QString> photos = PhotoFiles(account);
    ASSERT_FALSE(photos.empty());
    std::set<QString> shown;
    for (const QJsonValue& value : result["images"].toArray()) {
      const QJsonObject image = value.toObject();
      const QString file =
          QDir::cleanPath(QUrl::fromEncoded(image["src"].toString().toUtf8()).toLocalFile());
      EXPECT_TRUE(image["loaded"].toBool()) << file.toStdString();
      EXPECT_EQ(image["lazy"].toString(), QStringLiteral("lazy"));
      EXPECT_TRUE(photos.count(file)) << "not a photo: " << file.toStdString();
      shown.insert(file);
    }
    EXPECT_EQ(shown, photos);  // every photo on disk has its thumbnail

    std::set<QString> linked;
    for (const QJsonValue& value : result["links"].toArray()) {
      const QUrl url = QUrl::fromEncoded(value.toString().toUtf8());
      ASSERT_TRUE(url.isLocalFile()) << value.toString().toStdString();
      const QString file = QDir::cleanPath(url.toLocalFile());
      if (url.hasFragment()) {  // the album list at the top leads to the sections
        EXPECT_EQ(file, QDir::cleanPath(probePath));
        EXPECT_TRUE(page.contains(("id=\"" + url.fragment() + "\"").toUtf8()))
            << url.fragment().toStdString();
        continue;
      }
      EXPECT_TRUE(photos.count(file)) << "leads nowhere: " << value.toString().toStdString();
      linked.insert(file);
    }
    EXPECT_EQ(linked, photos);
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
};

TEST_F(GalleryInChromium, TypicalAccount) {
  ExpectEveryPictureAndLinkReachesItsFile(Download("20001"));
}

TEST_F(GalleryInChromium, NamesThatMeanSomethingInALink) {
  const QString account = Download("20003");
  EXPECT_EQ(PhotoFiles(account).size(), 6u);
  ExpectEveryPictureAndLinkReachesItsFile(account);
}

TEST_F(GalleryInChromium, NamesWithBlanksBesideNamesThatCannotBeFiles) {
  ExpectEveryPictureAndLinkReachesItsFile(Download("20002"));
}

}  // namespace
