// The main window's layout as users and the handlers of every other job rely on it: names,
// kinds, places, sizes, texts, fonts, list columns and settings, hidden and working lists.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRawFont>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <map>

#include "WidgetTestSupport.h"
#include "app/MainWindow.h"
#include "support/TestDesktop.h"
#include "widgets/ClickableLabel.h"
#include "widgets/JobStatus.h"
#include "widgets/ReportList.h"
#include "widgets/ReportView.h"

namespace {

// desktop is declared before window, so it is constructed first and destroyed last; the window
// never exists without the TestDesktop.
class MainWindowLayout : public ::testing::Test {
 protected:
  // Each test gets a fresh window that has gone through ShowAtStart() and Settle() before any
  // geometry is read. A fatal ASSERT here skips the test body, so no test dereferences a null
  // tabs.
  void SetUp() override {
    window.ShowAtStart();
    Settle();
    tabs = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    ASSERT_NE(tabs, nullptr);
  }
  template <class T = QWidget>
  T* Find(const char* name) {
    // Searches every level below the window by object name, because findChild is recursive by
    // default. Returns null when no widget of type T carries the name.
    return window.findChild<T*>(QString::fromUtf8(name));
  }

  TestDesktop desktop;
  MainWindow window;
  QTabWidget* tabs = nullptr;
};

TEST_F(MainWindowLayout, WindowHasItsCaptionDesignSizeAndButtonsAndCanGrow) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("砚溪QQ空间下载器 V 3.5 20131029"));
  // 639 x 656 outer, less a border (3 px each side and below) and a 23 px caption: the size it
  // starts at and the smallest it gets; it can be resized larger and maximised.
  EXPECT_EQ(window.size(), QSize(633, 630));
  EXPECT_EQ(window.minimumSize(), QSize(633, 630));
  // QWIDGETSIZE_MAX on both axes means the window has no upper size limit, which the maximise
  // button needs.
  EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window.findChild<QMenuBar*>(), nullptr) << "the tray menu is not a menu bar";
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(MainWindowLayout, StartsNearTheCentreOfTheScreen) {
  // Before the first show the frame is estimated, so allow for a caption's worth.
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // availableGeometry() leaves out the areas the desktop reserves, such as task bars. The
  // tolerance is 16 px each way.
  const QPoint delta = window.frameGeometry().center() - centre;
  EXPECT_LE(std::abs(delta.x()), 16);
  EXPECT_LE(std::abs(delta.y()), 16);
}

// Every tab text carries a blank before and after it, and the blanks are compared exactly.
TEST_F(MainWindowLayout, TabControlHasThreePagesWithBlanksAroundTheirCaptionsAndShowsTheFirst) {
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral(" 日志下载 "));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral(" 相册下载 "));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral(" 视频下载 "));
  EXPECT_EQ(tabs->currentIndex(), 0);
}

struct Place {
  const char* name;
  const char* kind;
  // "window" (the client area), "page0".."page2" (measured from the tab control) or the name of
  // the group box it lies in.
  const char* in;
  // x and y are read in the frame named by in: window coordinates for "window", coordinates of the
  // tab control for a page, and pos() within the parent for a group box. w and h are the widget's
  // own size in all three cases.
  int x, y, w, h;
  const char* text;  // nullptr: a control without a text
};

// Lists on one page may hang on different parents. For example, 超级列表框_日志 lies on page0 itself,
// while 超级列表框2 lies inside 分组框2. Rows with a nullptr text skip the text check.
const Place kPlaces[] = {
    {"选择夹1", "QTabWidget", "window", 2, 7, 630, 600, nullptr},
    {"标签1", "QLabel", "window", 27, 46, 56, 24, "QQ号码"},
    {"编辑框1", "QLineEdit", "window", 80, 46, 96, 24, ""},
    {"标签2", "QLabel", "window", 204, 46, 76, 24, "选择保存位置"},
    {"保存位置", "QLineEdit", "window", 281, 46, 96, 24, ""},
    {"浏览", "QPushButton", "window", 384, 46, 56, 24, "浏览"},
    {"使用说明", "LinkBox", "window", 439, 5, 56, 20, "使用说明"},
    {"联系作者1", "LinkBox", "window", 506, 5, 56, 20, "请我喝茶"},
    {"联系作者", "LinkBox", "window", 574, 5, 56, 20, "联系作者"},
    {"到目录", "QPushButton", "window", 520, 546, 88, 24, "到下载目录"},
    // Page " 日志下载 ".
    {"分组框1", "QGroupBox", "page0", 8, 21, 613, 53, ""},
    {"查看日志", "QPushButton", "page0", 490, 39, 109, 24, "查看日志列表"},
    {"分组框2", "QGroupBox", "page0", 8, 80, 613, 507, ""},
    {"分组框7", "QGroupBox", "分组框2", 4, 9, 604, 272, "日志列表"},
    {"超级列表框_日志", "ReportView", "page0", 16, 103, 594, 426, nullptr},
    {"超级列表框2", "ReportView", "分组框2", 8, 281, 589, 163, nullptr},
    {"超文本浏览框1", "QTextBrowser", "分组框2", 446, 17, 152, 134, nullptr},
    {"标签_全选", "ClickableLabel", "分组框2", 6, 457, 24, 16, "全选"},
    {"标签_反选", "ClickableLabel", "分组框2", 43, 457, 24, 16, "反选"},
    {"下载", "QPushButton", "page0", 177, 540, 88, 24, "下载日志"},
    {"保存为文本", "QPushButton", "page0", 287, 540, 88, 24, "保存为文本"},
    {"生成CHM", "QPushButton", "page0", 397, 540, 104, 24, "生成CHM电子书"},
    // Page " 相册下载 ".
    {"分组框3", "QGroupBox", "page1", 8, 21, 613, 53, ""},
    {"查看相册", "QPushButton", "page1", 490, 39, 109, 24, "查看相册列表"},
    {"分组框4", "QGroupBox", "page1", 8, 80, 613, 507, ""},
    {"分组框5", "QGroupBox", "分组框4", 4, 8, 604, 192, "相册列表"},
    {"超级列表框_相册", "ReportView", "分组框4", 8, 23, 594, 168, nullptr},
    {"分组框6", "QGroupBox", "分组框4", 4, 202, 604, 247, "相片列表"},
    {"超级列表框_相片", "ReportView", "分组框4", 8, 215, 594, 224, nullptr},
    {"下载1", "QPushButton", "page1", 17, 540, 88, 24, "下载相册"},
    // Page " 视频下载 ".
    {"分组框8", "QGroupBox", "page2", 8, 21, 613, 53, ""},
    {"查看视频", "QPushButton", "page2", 490, 39, 109, 24, "查看视频列表"},
    {"分组框9", "QGroupBox", "page2", 8, 80, 613, 507, ""},
    {"分组框10", "QGroupBox", "分组框9", 4, 8, 604, 440, "视频列表"},
    {"超级列表框_视频", "ReportView", "分组框10", 4, 15, 594, 416, nullptr},
    {"超级列表框_日志1", "ReportView", "分组框10", 52, 103, 472, 289, nullptr},
    {"标签3", "QLabel", "分组框9", 8, 453, 256, 24, "* 双击上面列表中检测到的视频进入下载窗口。"},
};

// Reads whatever each kind displays: a button's text, a label's text, a group box's title or an
// edit's contents. Any other kind yields an empty string.
QString TextOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return QString();
}

// An ASSERT inside the loop returns from the whole test, so a missing control also leaves every
// later row unchecked.
TEST_F(MainWindowLayout, EveryControlHasItsNameKindParentPlaceSizeAndText) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.name);
    QWidget* w = Find(p.name);
    ASSERT_NE(w, nullptr);
    // inherits() walks the meta-object class chain, so a subclass of the expected kind passes. The
    // actual class name is printed on a mismatch.
    EXPECT_TRUE(w->inherits(p.kind)) << w->metaObject()->className();
    EXPECT_EQ(w->size(), QSize(p.w, p.h));
    const QString in = QString::fromUtf8(p.in);
    if (in == "window") {
      // The direct parent must be the central widget; being merely an ancestor does not pass.
      EXPECT_EQ(w->parentWidget(), window.centralWidget());
      EXPECT_EQ(w->mapTo(&window, QPoint(0, 0)), QPoint(p.x, p.y));
    } else if (in.startsWith("page")) {
      // mid(4) drops the "page" prefix, so "page2" selects tab index 2.
      QWidget* page = tabs->widget(in.mid(4).toInt());
      EXPECT_EQ(w->parentWidget(), page);
      tabs->setCurrentWidget(page);
      // Positions are taken relative to the tab control, not the page, so the page's offset inside
      // the tab control is part of x and y.
      EXPECT_EQ(w->mapTo(tabs, QPoint(0, 0)), QPoint(p.x, p.y));
      // Nothing is cut off by the page's edges.
      EXPECT_TRUE(page->rect().contains(w->geometry()))
          << "page " << page->width() << "x" << page->height();
    } else {
      ASSERT_NE(w->parentWidget(), nullptr);
      EXPECT_EQ(w->parentWidget()->objectName(), in);
      // The in field holds the object name of the direct parent group box, and x and y are plain
      // pos() inside it.
      EXPECT_EQ(w->pos(), QPoint(p.x, p.y));
    }
    if (p.text) {
      EXPECT_EQ(TextOf(w), QString::fromUtf8(p.text));
    }
  }
}

TEST_F(MainWindowLayout, WindowLevelControlsStayOnTopOfEveryPage) {
  for (int page = 0; page < 3; ++page) {
    tabs->setCurrentIndex(page);
    Settle();
    for (const char* name : {"编辑框1", "保存位置", "浏览", "使用说明", "到目录"}) {
      SCOPED_TRACE(name);
      QWidget* w = Find(name);
      EXPECT_TRUE(w->isVisible());
      // childAt() takes window coordinates and returns the deepest child at that point, such as an
      // internal child of a line edit. The isAncestorOf() alternative accepts that case while
      // still proving no page or group box covers the control.
      QWidget* hit = window.childAt(w->mapTo(&window, w->rect().center()));
      EXPECT_TRUE(hit == w || w->isAncestorOf(hit));
    }
  }
}

struct FontCase {
  const char* control;
  const char* family;
  // Compared with QFont::pixelSize(), which returns -1 for a font sized in points, so a
  // point-sized font fails here.
  int pixels;
};

const FontCase kFonts[] = {
    {"编辑框1", "微软雅黑", 12},      {"保存位置", "微软雅黑", 12},
    {"标签1", "微软雅黑", 12},        {"标签2", "微软雅黑", 12},
    {"浏览", "微软雅黑", 12},         {"查看日志", "微软雅黑", 12},
    {"下载", "微软雅黑", 12},         {"生成CHM", "微软雅黑", 12},
    {"下载1", "微软雅黑", 12},        {"查看视频", "微软雅黑", 12},
    {"到目录", "微软雅黑", 12},       {"超级列表框_日志", "宋体", 14},
    {"超级列表框2", "宋体", 14},      {"超级列表框_相册", "宋体", 14},
    {"超级列表框_相片", "宋体", 14},  {"超级列表框_视频", "宋体", 14},
    {"超级列表框_日志1", "宋体", 14}, {"状态条1", "宋体", 12},
};

TEST_F(MainWindowLayout, FontsAreTheDesignsOnesAndRenderChinese) {
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.control);
    QWidget* w = Find(c.control);
    ASSERT_NE(w, nullptr);
    const QFont f = w->font();
    ASSERT_FALSE(f.families().isEmpty());
    // Only the first family must be the design's; any families after it are fallbacks.
    EXPECT_EQ(f.families().first(), QString::fromUtf8(c.family));
    EXPECT_EQ(f.pixelSize(), c.pixels);
    // Whatever family stands in here must hold the Chinese glyphs (no empty boxes).
    const QRawFont raw = QRawFont::fromFont(f, QFontDatabase::SimplifiedChinese);
    EXPECT_TRUE(raw.supportsCharacter(QChar(0x65E5))) << raw.familyName().toStdString();  // 日
  }
}

TEST_F(MainWindowLayout, ListsHaveTheirColumnsSettingsAndCheckBoxesOnTheBlogListOnly) {
  struct Expected {
    const char* list;
    QStringList titles;
    QList<int> widths;
  };
  const Expected lists[] = {
      {"超级列表框_日志",
       {"编号", "日志标题", "日志分类", "发表日期", "日志ID"},
       {50, 180, 110, 150, 100}},
      {"超级列表框2", {"ID", "日志标题", "日志分类", "日志图片"}, {50, 160, 100, 300}},
      {"超级列表框_相册",
       {"编号", "相册名", "封面地址", "数量", "相册ID"},
       {40, 150, 150, 50, 190}},
      {"超级列表框_相片",
       {"编号", "相片名", "相册名", "上传时间", "相片地址"},
       {40, 150, 150, 100, 140}},
      {"超级列表框_视频", {"编号", "视频标题", "视频地址"}, {40, 190, 350}},
      {"超级列表框_日志1", {"编号", "日志标题", "日志分类", "日志ID"}, {40, 190, 110, 100}},
  };
  for (const Expected& e : lists) {
    SCOPED_TRACE(e.list);
    // Find<QTreeView> returns null for a widget that is not a QTreeView, and the ASSERT below then
    // ends the test.
    auto* list = Find<QTreeView>(e.list);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->model(), nullptr);
    // Asserting the column count keeps the loop below inside titles and widths, which each row of
    // the table gives in equal numbers.
    ASSERT_EQ(list->model()->columnCount(), e.titles.size());
    EXPECT_EQ(list->model()->rowCount(), 0);
    for (int c = 0; c < e.titles.size(); ++c) {
      EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), e.titles[c])
          << "column " << c;
      // For example, the blog list's widths sum to 50 + 180 + 110 + 150 + 100 = 590, four pixels
      // less than its 594 px width. The other lists sum to 580.
      EXPECT_EQ(list->columnWidth(c), e.widths[c]) << "column " << c;
    }
    // Only lists that are ReportList get this check; check boxes are expected on 超级列表框_日志 and on
    // no other list.
    if (auto* old = qobject_cast<ReportList*>(list))
      EXPECT_EQ(old->ShowsCheckBoxes(), QString::fromUtf8(e.list) == "超级列表框_日志");
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_TRUE(list->header()->sectionsClickable());
    EXPECT_TRUE(list->header()->sectionsMovable());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Sorting is off, so a header click never reorders rows through the view; it reaches handlers
    // only as HeaderClicked.
    EXPECT_FALSE(list->isSortingEnabled());
  }
}

TEST_F(MainWindowLayout, DraggedHeaderKeepsTheLogicalColumnOfCellsAndHeaderClicks) {
  auto* list = Find<ReportView>("超级列表框_相册");
  AlbumRow album;
  album.name = "abc";
  // The row is loaded through the window's album group rather than the view, so the check below
  // reads what the model holds.
  window.Albums().albums->SetRows({album});
  int clicked = -1;
  // clicked stays at -1 unless HeaderClicked fires.
  QObject::connect(list, &ReportView::HeaderClicked, [&](int column) { clicked = column; });
  // The album page is made current so the header is on screen when it is pressed.
  tabs->setCurrentIndex(1);
  Settle();

  // moveSection() changes only the visual order: logical column 1 now shows at visual index 4, yet
  // index(0, 1) still holds the name.
  list->header()->moveSection(1, 4);  // "相册名" dragged to the far right
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("abc"));
  QHeaderView* header = list->header();
  // sectionViewportPosition() takes the logical index and returns the section's current left edge,
  // so x is the middle of the moved section at the right end of the header. The signal must report
  // logical column 1, not visual index 4.
  const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
  PressLeft(header->viewport(), QPoint(x, header->height() / 2), true);
  EXPECT_EQ(clicked, 1);
}

TEST_F(MainWindowLayout, BrowserBoxIsHiddenAndWorkingListsLieWhollyBehindTheVisibleLists) {
  auto* browser = Find<QTextBrowser>("超文本浏览框1");
  EXPECT_TRUE(browser->isHidden());

  struct Behind {
    int page;
    const char* working;
    const char* front;
  };
  for (const Behind& b : {Behind{0, "超级列表框2", "超级列表框_日志"},
                          Behind{2, "超级列表框_日志1", "超级列表框_视频"}}) {
    SCOPED_TRACE(b.working);
    tabs->setCurrentIndex(b.page);
    Settle();
    QWidget* working = Find(b.working);
    QWidget* front = Find(b.front);
    // isHidden() is used rather than isVisible(), because a list on a page that is not current is
    // invisible without being hidden.
    EXPECT_FALSE(working->isHidden()) << "a working list is covered, not hidden";
    // Both rectangles are taken in window coordinates because the pair can have different parents:
    // 超级列表框2 sits in 分组框2, while 超级列表框_日志 sits on the page.
    const QRect w(working->mapTo(&window, QPoint(0, 0)), working->size());
    const QRect f(front->mapTo(&window, QPoint(0, 0)), front->size());
    EXPECT_TRUE(f.contains(w));
    // bottomRight() is the last pixel inside the rectangle (right = left + width - 1), so all
    // three points lie inside the working list. Each point must hit the front list or one of its
    // children, such as its viewport, which shows the front list is stacked above the working one.
    for (QPoint at : {w.topLeft(), w.center(), w.bottomRight()}) {
      QWidget* hit = window.childAt(at);
      EXPECT_TRUE(hit == front || front->isAncestorOf(hit));
    }
  }
}

// Larger than its design, the window gives the room to the lists; every button keeps its place
// beside the corner of the list it belongs to, the inputs stay where they are, and the working
// lists stay wholly behind the lists the user sees.
TEST_F(MainWindowLayout, LargerWindowGrowsTheListsAndButtonsKeepTheirPlacesByThem) {
  // The first four values are corners of a list's rectangle in window coordinates. The last two
  // are the client area's top-left and top-right corners.
  enum Corner { TopLeft, TopRight, BottomLeft, BottomRight, WindowTopLeft, WindowTopRight };
  struct Keeps {
    const char* control;
    const char* list;  // nullptr: the window's corner
    Corner corner;
  };
  // 到目录 sits at window level, so it appears once for each page's list and must keep its place
  // beside every one of them.
  const Keeps keeps[] = {
      {"标签1", nullptr, WindowTopLeft},
      {"编辑框1", nullptr, WindowTopLeft},
      {"标签2", nullptr, WindowTopLeft},
      {"保存位置", nullptr, WindowTopLeft},
      {"浏览", nullptr, WindowTopLeft},
      {"使用说明", nullptr, WindowTopRight},
      {"联系作者1", nullptr, WindowTopRight},
      {"联系作者", nullptr, WindowTopRight},
      {"查看日志", "超级列表框_日志", TopRight},
      {"下载", "超级列表框_日志", BottomLeft},
      {"保存为文本", "超级列表框_日志", BottomLeft},
      {"生成CHM", "超级列表框_日志", BottomLeft},
      {"标签_全选", "超级列表框_日志", BottomLeft},
      {"标签_反选", "超级列表框_日志", BottomLeft},
      {"到目录", "超级列表框_日志", BottomRight},
      {"查看相册", "超级列表框_相册", TopRight},
      {"下载1", "超级列表框_相片", BottomLeft},
      {"到目录", "超级列表框_相片", BottomRight},
      {"查看视频", "超级列表框_视频", TopRight},
      {"标签3", "超级列表框_视频", BottomLeft},
      {"到目录", "超级列表框_视频", BottomRight},
  };
  const auto inWindow = [this](QWidget* w) {
    return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
  };
  // Returns one offset per keeps row, in the same order. Each offset runs from the chosen corner
  // to the control's top edge and to the side that corner holds.
  const auto offsets = [&] {
    std::vector<QPoint> out;
    for (const Keeps& k : keeps) {
      const QRect c = inWindow(Find(k.control));
      QPoint corner;
      if (k.corner == WindowTopLeft)
        corner = QPoint(0, 0);
      else if (k.corner == WindowTopRight)
        corner = QPoint(window.width(), 0);
      else {
        const QRect l = inWindow(Find(k.list));
        corner = k.corner == TopLeft      ? l.topLeft()
                 : k.corner == TopRight   ? QPoint(l.right() + 1, l.top())
                 : k.corner == BottomLeft ? QPoint(l.left(), l.bottom() + 1)
                                          : QPoint(l.right() + 1, l.bottom() + 1);
      }
      // The right-hand corners hold the control's right edge, the others its left edge.
      const bool right =
          k.corner == TopRight || k.corner == BottomRight || k.corner == WindowTopRight;
      // For example, at the design size 到目录 spans x 520 to 608 at y 546. 超级列表框_日志 spans 18 to 612
      // by 110 to 536 in window coordinates (its 16,103 plus the tab control's 2,7). Its
      // BottomRight offset is therefore (608 - 612, 546 - 536) = (-4, 10).
      out.push_back(QPoint(right ? c.right() + 1 : c.left(), c.top()) - corner);
    }
    return out;
  };
  // The design sizes are saved before the resize, both to compute the expected growth and to check
  // the return to them.
  std::map<std::string, QSize> listSizes;
  for (const char* list :
       {"超级列表框_日志", "超级列表框_相册", "超级列表框_相片", "超级列表框_视频"})
    listSizes[list] = Find(list)->size();
  const std::vector<QPoint> atDesign = offsets();

  // dx = 467 and dy = 190: the window grows from 633 x 630 to 1100 x 820.
  const int dx = 1100 - 633, dy = 820 - 630;
  window.resize(633 + dx, 630 + dy);
  Settle();
  // Every expectation below is derived from dx and dy, so the test stops here if the platform
  // refuses the size.
  ASSERT_EQ(window.size(), QSize(633 + dx, 630 + dy));
  // The album page shares its extra height: a third to the albums, the rest to the photos.
  const std::map<std::string, QSize> grown = {
      {"超级列表框_日志", QSize(dx, dy)},
      {"超级列表框_相册", QSize(dx, dy / 3)},
      {"超级列表框_相片", QSize(dx, dy - dy / 3)},
      {"超级列表框_视频", QSize(dx, dy)},
  };
  // With dy = 190, the album list gains 190 / 3 = 63 and the photo list gains 127, so no pixel of
  // the extra height is lost. For example, the album list goes from 594 x 168 to 1061 x 231.
  for (const auto& [list, by] : grown)
    EXPECT_EQ(Find(list.c_str())->size(), listSizes[list] + by) << list;
  // Their columns share the room in proportion: the photos' upload times (100 at the design
  // size) widen with the list.
  for (const auto& [list, by] : grown) {
    auto* l = Find<QTreeView>(list.c_str());
    int sum = 0;
    for (int c = 0; c < l->model()->columnCount(); ++c) sum += l->columnWidth(c);
    // The expected totals are 590 + 467 = 1057 for the blog list and 580 + 467 = 1047 for the
    // others. The check after the loop scales boundaries rather than widths: 467 * 440 / 580
    // truncates to 354 and 467 * 340 / 580 to 273, giving 100 + 354 - 273 = 181. Widths taken as
    // differences of truncated boundaries telescope, so they add up to exactly 580 + dx.
    EXPECT_EQ(sum, (list == "超级列表框_日志" ? 590 : 580) + dx) << list;
  }
  // 上传时间 lies from 340 to 440 of the photo list's 580.
  EXPECT_EQ(Find<QTreeView>("超级列表框_相片")->columnWidth(3),
            100 + dx * 440 / 580 - dx * 340 / 580);
  // The tab control takes all of the growth: 1097 x 790.
  EXPECT_EQ(tabs->size(), QSize(630 + dx, 600 + dy));
  // Equal offsets mean every control moved together with the corner it is tied to.
  const std::vector<QPoint> larger = offsets();
  for (std::size_t i = 0; i < std::size(keeps); ++i)
    EXPECT_EQ(larger[i], atDesign[i])
        << keeps[i].control << " by " << (keeps[i].list ? keeps[i].list : "the window");

  // A page takes the tab control's size once it is shown.
  for (int page = 0; page < 3; ++page) {
    tabs->setCurrentIndex(page);
    Settle();
    QWidget* w = tabs->widget(page);
    // geometry() is in the page's coordinates, so this checks that no direct child reaches past
    // the page's grown edges.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(w->rect().contains(child->geometry())) << child->objectName().toStdString();
  }
  for (const auto& [working, front] : {std::pair{"超级列表框2", "超级列表框_日志"},
                                       std::pair{"超级列表框_日志1", "超级列表框_视频"}})
    EXPECT_TRUE(inWindow(Find(front)).contains(inWindow(Find(working)))) << working;
  auto* bar = Find<QStatusBar>("状态条1");
  // At 1100 x 820, this is the rectangle 0, 800, 1100, 20: the full width and the bottom 20 px.
  EXPECT_EQ(inWindow(bar), QRect(0, window.height() - 20, window.width(), 20));

  // Back at the design size, everything is where the design places it again.
  window.resize(633, 630);
  Settle();
  // Offsets, list sizes and the photo column all return to exactly the design values, so shrinking
  // undoes the growth without rounding drift.
  EXPECT_EQ(offsets(), atDesign);
  for (const auto& [list, size] : listSizes) EXPECT_EQ(Find(list.c_str())->size(), size) << list;
  EXPECT_EQ(Find<QTreeView>("超级列表框_相片")->columnWidth(3), 100);
}

TEST_F(MainWindowLayout, StatusBarCarriesThreeCreditPanelsThatAJobsMessageCovers) {
  auto* bar = Find<QStatusBar>("状态条1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 20);
  EXPECT_EQ(bar->mapTo(&window, QPoint(0, 0)).y() + bar->height(), window.height());
  // The three widths add up to 630, three pixels short of the window's 633.
  const int widths[] = {70, 410, 150};
  QList<QLabel*> panels;
  for (int i = 0; i < 3; ++i) {
    // The panels carry the object names 状态条1_1 to 状态条1_3, counting from 1, so the name uses i + 1.
    auto* panel = bar->findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(i + 1));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), widths[i]);
    EXPECT_FALSE(panel->text().isEmpty());
    EXPECT_TRUE(panel->isVisible());
    panels << panel;
  }
  {
    // job lives only inside this block. Progress(12, 57) shows its prefix followed by done/total,
    // which hides all three panels.
    JobStatus job(bar, QStringLiteral("日志"));
    job.Progress(12, 57);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("日志 12/57"));
    for (QLabel* panel : panels) EXPECT_FALSE(panel->isVisible()) << "covered by the message";
  }
  // Leaving the block destroys job, and nothing else here clears the message.
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  for (QLabel* panel : panels) EXPECT_TRUE(panel->isVisible()) << "the credits are back";
}

}  // namespace

namespace {

// The handlers of each tab get the controls of the design through the window's typed groups: each
// member is the control of the design that bears its name.
TEST_F(MainWindowLayout, EveryGroupHoldsTheDesignsControlsByTheirNames) {
  struct Member {
    const char* name;
    QWidget* control;
  };
  const Member members[] = {
      {"编辑框1", window.Controls().qqBox},
      {"保存位置", window.Controls().saveRootBox},
      {"状态条1", window.Controls().statusBar},
      {"超级列表框_日志", window.Blog().blogList},
      {"超级列表框2", window.Blog().pictureList},
      {"超级列表框_相册", window.Albums().albumList},
      {"超级列表框_相片", window.Albums().photoList},
      {"超级列表框_视频", window.Videos().videoList},
      {"超级列表框_日志1", window.Videos().titleList},
      {"选择夹1", window.Tabs()},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    ASSERT_NE(m.control, nullptr);
    // Each pointer a group hands out must be the very widget found by that name, not another
    // widget.
    EXPECT_EQ(m.control, Find(m.name));
  }
  // Each tab's group carries its own main. Every main must point at the same window, QQ box, save
  // box and status bar as Controls(), so handlers on all tabs share one set.
  for (const WindowControls* main :
       {&window.Blog().main, &window.Albums().main, &window.Videos().main}) {
    EXPECT_EQ(main->window, &window);
    EXPECT_EQ(main->qqBox, window.Controls().qqBox);
    EXPECT_EQ(main->saveRootBox, window.Controls().saveRootBox);
    EXPECT_EQ(main->statusBar, window.Controls().statusBar);
  }
  EXPECT_EQ(window.CreditPanel(2), Find<QLabel>("状态条1_2"));
  // CreditPanel(2) is 状态条1_2; index 4 lies past the three panels and yields null.
  EXPECT_EQ(window.CreditPanel(4), nullptr);
}

}  // namespace
