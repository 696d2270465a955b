// The pages of an old editor (account 20005 of the sample space) through the real handlers:
// picture tags in capitals without quotes or closed by a plain '>', a title holding '&' and '<',
// and lines of <FONT> never closed, nested 300 and 20 000 deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "blog/BlogHandlers.h"
#include "blog/Ebook.h"
#include "blog/EpubBook.h"
#include "support/SampleRows.h"
#include "tests/blog/DownloadE2EFixture.h"
#include "tests/blog/EpubReadBack.h"
#include "text/Conversions.h"
#include "html/HtmlTree.h"
#include "html/InnerText.h"

namespace {

Text G(const char* utf8) { return ToGbk(utf8); }

// Every element named `name` of the tree, in document order.
std::vector<const xmlNode*> Elements(const xmlNode* root, std::string_view name) {
  std::vector<const xmlNode*> found;
  std::function<void(const xmlNode*)> walk = [&](const xmlNode* n) {
    for (; n; n = n->next) {
      if (NameOf(n) == name) found.push_back(n);
      walk(n->children);
    }
  };
  walk(root);
  return found;
}

class OldEditorPages : public DownloadE2E {
 protected:
  void SetUp() override {
    DownloadE2E::SetUp();
    SaveUnder("dl");
    UseAccount("20005");
    Download();
    ASSERT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  }
  // Article i's page below the account folder: category\title + number + ".html".
  Text PageOf(int i) const {
    const sample::Article& a = account->articles[static_cast<std::size_t>(i)];
    return a.category + "\\" + a.title + NumberToText(i + 1) + ".html";
  }
};

// Every picture of the old tags is listed, fetched once, saved beside its page and shown from
// there: the page's picture tags name the saved files.
TEST_F(OldEditorPages, PicturesOfOldTagsAreSavedAndShownFromDisk) {
  std::size_t pictures = 0;
  for (const sample::Article& a : account->articles) pictures += a.pictures.size();
  EXPECT_EQ(window.pictures->Count(), static_cast<int>(pictures));
  for (int i = 0; i < static_cast<int>(account->articles.size()); ++i) {
    const sample::Article& a = account->articles[static_cast<std::size_t>(i)];
    SCOPED_TRACE(ToUtf8(a.title));
    const auto page = Read(PageOf(i));
    ASSERT_TRUE(page.has_value());
    const HtmlTree tree = ParseGbkPage(*page);
    const std::vector<const xmlNode*> images = Elements(tree.Root(), "img");
    ASSERT_EQ(images.size(), a.pictures.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
      EXPECT_EQ(space.CountRequests(a.pictures[k]), 1u) << a.pictures[k];
      const std::string src(AttributeOf(images[k], "src"));
      EXPECT_EQ(src.find("http"), std::string::npos) << src;
      const auto file = Read(a.category + "\\" + PercentDecode(ToGbk(src)));
      ASSERT_TRUE(file.has_value()) << src;
      EXPECT_EQ(*file, sample::FileBytes(a.pictures[k])) << src;
    }
  }
}

// A title holding '&' and '<' names its file as it is and shows whole, in its page and in
// 目录.html, whose link reaches the page.
TEST_F(OldEditorPages, TitleWithMarkupCharactersShowsWhole) {
  const Text title = G("甲&乙<丙");
  ASSERT_EQ(account->articles[0].title, title);
  const auto page = Read(G("旧文\\甲&乙<丙1.html"));
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(PageInnerText(*page).find("甲&乙<丙\n"), std::string::npos) << PageInnerText(*page);

  const auto index = Read(G("目录.html"));
  ASSERT_TRUE(index.has_value());
  const std::string shown = PageInnerText(*index);
  EXPECT_NE(shown.find("1\t甲&乙<丙\t旧文\t2005-03-01 20:15"), std::string::npos) << shown;
  const HtmlTree tree = ParseGbkPage(*index);
  const std::vector<const xmlNode*> links = Elements(tree.Root(), "a");
  ASSERT_GE(links.size(), 1u);
  const Text href = ToGbk(std::string(AttributeOf(links[0], "href")));
  // The link is written percent-escaped where a link must be, and leads to the page.
  EXPECT_EQ(href, G("旧文/甲%26乙%3C丙1.html"));
  EXPECT_TRUE(Read(ReplaceAll(PercentDecode(href), "/", "\\")).has_value());
}

// However deep the unclosed lines nest, the text copy and the EPUB keep every word, the last
// paragraph included.
TEST_F(OldEditorPages, DeepPagesKeepEveryWordInTheTextCopyAndTheEpub) {
  desktop.messages.clear();
  ExportPlainText(window.Blog());
  EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("转换txt格式完成！")});
  struct Deep {
    int article;
    int lines;
  };
  for (const Deep& d : {Deep{1, 300}, Deep{2, 20000}}) {
    SCOPED_TRACE(d.lines);
    const sample::Article& a = account->articles[static_cast<std::size_t>(d.article)];
    const auto text = Read(G("txt\\旧文\\") + a.title + NumberToText(d.article + 1) + ".txt");
    ASSERT_TRUE(text.has_value());
    for (int line : {1, d.lines / 2, d.lines})
      EXPECT_NE(text->find(G("第 ") + NumberToText(line) + G(" 行\r\n")), std::string::npos)
          << line;
    const std::size_t last = text->find(G("全文完。"));
    EXPECT_NE(last, std::string::npos);
    EXPECT_GT(last, text->find(G("第 ") + NumberToText(d.lines) + G(" 行")));
  }

  std::vector<EbookRow> rows;
  for (int r = 0; r < window.blogs->Count(); ++r)
    rows.push_back({window.blogs->At(r).number, window.blogs->At(r).title,
                    window.blogs->At(r).category, window.blogs->At(r).pubTime, Text()});
  const EpubOutcome epub = WriteEpubBook(AccountFolder(), rows, account->nickname, account->qq);
  ASSERT_TRUE(epub.written) << epub.reason;
  EXPECT_EQ(epub.pages, 3);
  EXPECT_EQ(epub.pictures, 7);
  const auto book = files::NativePath(AccountFolder() + "\\" + epub.fileName);
  const auto entries = epub_test::ReadZip(epub_test::Slurp(*book));
  ASSERT_TRUE(entries.has_value());
  for (const auto& [page, lines, pictures] :
       {std::tuple{"EPUB/p0002.xhtml", 300, 2}, std::tuple{"EPUB/p0003.xhtml", 20000, 1}}) {
    SCOPED_TRACE(page);
    const auto it = std::find_if(entries->begin(), entries->end(),
                                 [&](const epub_test::ZipEntry& e) { return e.name == page; });
    ASSERT_NE(it, entries->end());
    EXPECT_EQ(epub_test::XmlProblem(it->bytes), "");
    for (int line : {1, lines / 2, lines})
      EXPECT_NE(it->bytes.find("第 " + std::to_string(line) + " 行"), std::string::npos) << line;
    EXPECT_NE(it->bytes.find("全文完。"), std::string::npos);
    EXPECT_EQ(epub_test::Pictures(it->bytes).size(), static_cast<std::size_t>(pictures));
  }
  if (!epub_test::EpubcheckJar().empty()) {
    const epub_test::EpubcheckResult check = epub_test::RunEpubcheck(*book);
    EXPECT_TRUE(check.Clean()) << check.output;
  }
}

}  // namespace
