// The text export against a real browser. Sample accounts 20001 and 20002 are downloaded and
// exported through the handlers; then, in headless Chromium: every text file is its page's
// innerText after the export's steps (GbkTextOf: CR LF line breaks, GBK), every saved page shows
// all its pictures and leads back to 目录.html, and every link of 目录.html reaches a saved page.
// The table of markup cases gives Chromium's innerText, as the document reader computes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "blog/BlogHandlers.h"
#include "net/ServiceHosts.h"
#include "platform/Gbk.h"
#include "support/HeadlessChromium.h"
#include "support/InnerTextCases.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "html/HtmlTree.h"
#include "html/InnerText.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The element whose id is `id`, at or below `node` and its following siblings.
const xmlNode* ElementById(const xmlNode* node, std::string_view id) {
  for (const xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (AttributeOf(n, "id") == id) return n;
    if (const xmlNode* inner = ElementById(n->children, id)) return inner;
  }
  return nullptr;
}

class TextExportInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ChromiumProgram().isEmpty())
      GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it): the text "
                      "export is not compared with a browser";
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  // Downloads every article of the account and exports the text; the account folder.
  QString DownloadAndExport(const char* qq) {
    window.SetQq(QString::fromLatin1(qq));
    FillBlogRows(window.blogs, *sample::FindAccount(qq));
    DownloadBlogs(window.Blog());
    ExportPlainText(window.Blog());
    return tmp.path() + "/dl" + QString::fromLatin1(qq);
  }

  // The saved article pages below the account folder, "/"-separated, relative to it.
  static QStringList SavedPages(const QString& account) {
    QStringList pages;
    QDirIterator it(account, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString page = QDir(account).relativeFilePath(it.next());
      if (page != QStringLiteral("目录.html")) pages << page;
    }
    pages.sort();
    return pages;
  }

  // Every saved page of the account in Chromium, then 目录.html. `unsaved`: the rows whose page
  // the download could not save (their index links lead nowhere).
  void ExpectTheBrowsersText(const QString& account, std::size_t unsaved) {
    const QStringList pages = SavedPages(account);
    ASSERT_FALSE(pages.isEmpty());
    const auto views = ChromiumViewPages(account, pages + QStringList{QStringLiteral("目录.html")});
    ASSERT_TRUE(views) << "Chromium did not show the pages";
    const QString index = QDir::cleanPath(account + QStringLiteral("/目录.html"));
    std::set<QString> pageFiles;
    for (int i = 0; i < pages.size(); ++i) {
      const ChromiumPageView& view = (*views)[static_cast<std::size_t>(i)];
      SCOPED_TRACE(view.page.toStdString());
      ASSERT_TRUE(view.opened);
      const QString file = QDir::cleanPath(account + "/" + view.page);
      pageFiles.insert(file);

      QString textFile = "txt/" + view.page;
      textFile.replace(textFile.size() - 5, 5, QStringLiteral(".txt"));
      const QByteArray text = ReadAll(account + "/" + textFile);
      EXPECT_EQ(text.toStdString(), GbkTextOf(view.innerText.toStdString()));

      // Every picture of the page shows; 返回目录 leads to the index.
      EXPECT_EQ(view.pictures.size(), static_cast<std::size_t>(ReadAll(file).count("<img")));
      for (const auto& [picture, loaded] : view.pictures)
        EXPECT_TRUE(loaded) << picture.toString().toStdString();
      bool toIndex = false;
      for (const QUrl& link : view.links)
        toIndex = toIndex || QDir::cleanPath(link.toLocalFile()) == index;
      EXPECT_TRUE(toIndex);
    }

    const ChromiumPageView& indexView = views->back();
    ASSERT_TRUE(indexView.opened);
    std::set<QString> linked;
    std::size_t nowhere = 0;
    for (const QUrl& link : indexView.links) {
      if (!link.isLocalFile()) continue;  // the program's home page
      const QString file = QDir::cleanPath(link.toLocalFile());
      if (pageFiles.count(file))
        linked.insert(file);
      else
        ++nowhere;
    }
    EXPECT_EQ(linked, pageFiles);  // every saved page is linked
    EXPECT_EQ(nowhere, 0u) << "a row without a page (" << unsaved << " of them) links nowhere";
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
};

TEST_F(TextExportInChromium, TypicalAccount) {
  ExpectTheBrowsersText(DownloadAndExport("20001"), 0);
}

// Titles with blanks, full-width blanks and signs; the prose of 全角　空格. Three titles name no
// file the download can write: their rows have no page, and the download says so.
TEST_F(TextExportInChromium, AwkwardTitlesAndProse) {
  const QString account = DownloadAndExport("20002");
  ASSERT_GE(desktop.messages.size(), 2);
  EXPECT_TRUE(desktop.messages[1].contains(QStringLiteral("其中 3 篇日志未能保存")))
      << desktop.messages[1].toStdString();
  ExpectTheBrowsersText(account, 3);
}

TEST_F(TextExportInChromium, MarkupCasesGiveChromiumsText) {
  std::string page =
      "<html><head><meta http-equiv='Content-Type' content='text/html; charset=gb2312'>"
      "<title>t</title></head><body>\n";
  for (const InnerTextCase& c : kInnerTextCases)
    page += "<div id=\"case-" + std::string(c.name) + "\">" + std::string(c.markup) + "</div>\n";
  page += "</body></html>\n";
  const Text gbk = ToGbk(page);
  ASSERT_EQ(ToUtf8(gbk), page) << "the cases must be GBK-able";
  QFile file(tmp.path() + "/cases.html");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(gbk.data(), static_cast<qint64>(gbk.size()));
  file.close();

  const auto views = ChromiumViewPages(tmp.path(), {QStringLiteral("cases.html")});
  ASSERT_TRUE(views && views->front().opened) << "Chromium did not show the cases";
  const HtmlTree tree = ParseGbkPage(gbk);
  for (const InnerTextCase& c : kInnerTextCases) {
    const std::string id = "case-" + std::string(c.name);
    const std::string chromium =
        views->front().cases.value(QString::fromStdString(id)).toStdString();
    EXPECT_EQ(chromium, c.text) << c.name;
    EXPECT_EQ(InnerText(ElementById(tree.Root(), id)), chromium) << c.name;
  }
}

}  // namespace
