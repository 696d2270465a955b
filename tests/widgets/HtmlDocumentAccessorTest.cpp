// The browser document accessor on real widgets: its calls go through the class's table, the
// depth-first search, and the properties it reads.
#include <gtest/gtest.h>

#include <QFrame>
#include <QTextBrowser>
#include <QTextEdit>
#include <QWidget>
#include <vector>

#include "platform/Gbk.h"
#include "widgets/HtmlDocumentAccessor.h"
#include "widgets/QtText.h"

namespace {

// Records every step the base class reaches through the table.
class RecordingAccessor : public HtmlDocumentAccessor {
 public:
  bool DocumentFromWindow(QWidget* window, QPointer<QTextDocument>& slot) override {
    calls.push_back("DocumentFromWindow " + window->objectName().toStdString());
    return HtmlDocumentAccessor::DocumentFromWindow(window, slot);
  }
  QWidget* FindBrowserWindow(QWidget* parent) override {
    calls.push_back("FindBrowserWindow " + parent->objectName().toStdString());
    return HtmlDocumentAccessor::FindBrowserWindow(parent);
  }
  std::vector<std::string> calls;
};

QWidget* Child(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  return w;
}

QTextBrowser* Browser(QWidget* parent, const char* name, const QString& html) {
  auto* b = new QTextBrowser(parent);
  b->setObjectName(name);
  b->setHtml(html);
  return b;
}

TEST(HtmlDocumentAccessor, AttachGoesThroughTheTableToTheSearch) {
  // root
  //   a
  //     a1
  //       a11
  //     a2          <- the browser met first in depth-first pre-order
  //   b (browser)   <- a sibling met later, though nearer to the root
  QWidget root;
  root.setObjectName("root");
  QWidget* a = Child(&root, "a");
  QWidget* a1 = Child(a, "a1");
  Child(a1, "a11");
  QTextBrowser* a2 = Browser(a, "a2", "<p>first</p>");
  Browser(&root, "b", "<p>second</p>");
  auto* edit = new QTextEdit(&root);  // same document type, another class: not a browser
  edit->setObjectName("edit");

  RecordingAccessor accessor;
  EXPECT_TRUE(accessor.AttachDocument(nullptr, &root));
  EXPECT_EQ(accessor.calls,
            (std::vector<std::string>{"DocumentFromWindow root", "FindBrowserWindow root",
                                      "FindBrowserWindow a", "FindBrowserWindow a1",
                                      "FindBrowserWindow a11"}));
  EXPECT_EQ(accessor.Document(), a2->document());
  EXPECT_EQ(accessor.ReadProperty("innerText"), "first");

  // Given the browser itself, no search.
  accessor.calls.clear();
  QTextBrowser* b = root.findChild<QTextBrowser*>("b");
  EXPECT_TRUE(accessor.AttachDocument(nullptr, b));
  EXPECT_EQ(accessor.calls, std::vector<std::string>{"DocumentFromWindow b"});
  EXPECT_EQ(accessor.ReadProperty("innerText"), "second");
}

TEST(HtmlDocumentAccessor, NoBrowserKeepsTheDocumentHeldBefore) {
  QWidget root;
  QTextBrowser* browser = Browser(&root, "b", "<p>kept</p>");
  QWidget empty;
  new QFrame(&empty);
  HtmlDocumentAccessor accessor;
  EXPECT_EQ(accessor.ReadProperty("innerText"), "");  // nothing held yet
  EXPECT_FALSE(accessor.AttachDocument(nullptr, &empty));
  EXPECT_EQ(accessor.Document(), nullptr);
  ASSERT_TRUE(accessor.AttachDocument(nullptr, &root));
  EXPECT_FALSE(accessor.AttachDocument(nullptr, &empty));
  EXPECT_FALSE(accessor.AttachDocument(nullptr, nullptr));
  EXPECT_EQ(accessor.Document(), browser->document());
  EXPECT_EQ(accessor.ReadProperty("innerText"), "kept");
}

TEST(HtmlDocumentAccessor, AGivenDocumentIsHeldAndCopiesShareIt) {
  QTextDocument document;
  document.setHtml("<p>x</p>");
  HtmlDocumentAccessor accessor;
  EXPECT_TRUE(accessor.AttachDocument(&document, nullptr));
  const std::unique_ptr<HtmlDocumentAccessor> copy = accessor.Clone();
  EXPECT_EQ(copy->Document(), &document);
  EXPECT_EQ(copy->ReadProperty("innerText"), "x");
  {
    QTextDocument gone;
    accessor.AttachDocument(&gone, nullptr);
  }
  // A document that went away with its owner reads as none.
  EXPECT_EQ(accessor.Document(), nullptr);
  EXPECT_EQ(accessor.ReadProperty("innerText"), "");
  EXPECT_EQ(copy->Document(), &document);
}

TEST(HtmlDocumentAccessor, RootPropertiesAndTheDocumentsOwn) {
  QWidget root;
  Browser(&root, "b",
          QStringLiteral("<html><head><title>春游 记</title></head><body><p>第一段 "
                         "<b>粗</b></p><table><tr><td>格</td></tr></table></body></html>"));
  HtmlDocumentAccessor accessor;
  ASSERT_TRUE(accessor.AttachDocument(nullptr, &root));
  const Text text = accessor.ReadProperty("innerText");
  EXPECT_NE(text.find(ToGbk("第一段 粗")), Text::npos);
  EXPECT_NE(text.find(ToGbk("格")), Text::npos);
  EXPECT_EQ(text.find('<'), Text::npos);
  const Text html = accessor.ReadProperty("outerHTML");
  EXPECT_NE(html.find("<b"), Text::npos);
  EXPECT_NE(html.find(ToGbk("粗")), Text::npos);
  EXPECT_EQ(accessor.ReadProperty("title"), ToGbk("春游 记"));
  // Another letter case is a property of the document itself, which has none of that name.
  for (const char* name : {"innertext", "InnerText", "outerhtml", "Title", "documentElement", ""})
    EXPECT_EQ(accessor.ReadProperty(name), "") << name;
}

// A saved page shows its pictures between paragraphs; their place in the visible text is empty,
// not a stand-in character that GBK turns into "?".
TEST(HtmlDocumentAccessor, PicturesLeaveNothingInTheVisibleText) {
  QWidget root;
  Browser(&root, "b",
          QStringLiteral("<p>前一段</p><p><img src=\"a.jpg\" /></p><p>说明 <img src=\"b.GIF\">"
                         "文字</p><p>后一段</p>"));
  HtmlDocumentAccessor accessor;
  ASSERT_TRUE(accessor.AttachDocument(nullptr, &root));
  const Text text = accessor.ReadProperty("innerText");
  EXPECT_EQ(text.find('?'), Text::npos) << text;
  EXPECT_TRUE(ToUtf8Strict(text)) << "GBK bytes";
  EXPECT_EQ(ToUtf8Strict(text)->find("\xEF\xBF\xBC"), std::string::npos);
  for (const char* words : {"前一段", "说明 文字", "后一段"})
    EXPECT_NE(text.find(ToGbk(words)), Text::npos) << words;
}

// A document made from a page reads its root's properties from the page's own markup, as a
// browser shows the page; Qt's own reading would turn U+3000 and the no-break spaces into blanks
// and collapse them. Content set afterwards is read from what Qt writes of it.
TEST(HtmlDocumentAccessor, TheTextOfThePagesOwnMarkup) {
  QWidget root;
  QTextBrowser* browser = Browser(&root, "b", "");
  const Text page = ToGbk(
      "<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n"
      "<BODY><p>　　甲&nbsp;&nbsp;乙</p>\r\n<p><img src=\"a.jpg\"></p>"
      "<table><tr><td>格1</td><td>格2</td></tr></table></BODY></HTML>");
  browser->setHtml(ToQString(page));
  SetDocumentMarkup(browser->document(), page);
  browser->document()->size();  // laid out, its picture asked for: the content stays as it is
  HtmlDocumentAccessor accessor;
  ASSERT_TRUE(accessor.AttachDocument(nullptr, &root));
  EXPECT_EQ(accessor.ReadProperty("innerText"), ToGbk("　　甲  乙\r\n\r\n格1\t格2"));
  const Text html = accessor.ReadProperty("outerHTML");
  EXPECT_TRUE(html.starts_with("<html>")) << html;
  EXPECT_NE(html.find(ToGbk("<td>格1</td>")), Text::npos) << html;

  browser->setHtml(QStringLiteral("<p>新的内容</p>"));
  EXPECT_EQ(accessor.ReadProperty("innerText"), ToGbk("新的内容"));
}

}  // namespace
