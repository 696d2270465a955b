// The main window's own handlers and the wiring of its buttons and link boxes.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <optional>

#include "WidgetTestSupport.h"
#include "app/MainWindow.h"
#include "jobs/MainWindowInputs.h"
#include "net/ProgramAddress.h"
#include "support/FakeFolderOpener.h"
#include "support/TestDesktop.h"
#include "widgets/ClickableLabel.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportView.h"

namespace {

class MainWindowHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    window.ShowAtStart();
    Settle();
    saveRoot = window.findChild<QLineEdit*>(QStringLiteral("保存位置"));
    qq = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    ASSERT_TRUE(saveRoot && qq);
  }
  QPushButton* Button(const char* name) {
    return window.findChild<QPushButton*>(QString::fromUtf8(name));
  }

  TestDesktop desktop;
  MainWindow window;
  QLineEdit* saveRoot = nullptr;
  QLineEdit* qq = nullptr;
};

// A picked folder ends in a separator, so the account folder (the save location followed directly
// by the QQ number) lies inside it; typed text keeps that rule as it is.
TEST_F(MainWindowHandlers, BrowseWritesThePickedFolderWithASeparatorAndACancelEmptiesTheBox) {
  struct Case {
    QString picked;
    QString box;
  } cases[] = {
      {QStringLiteral("/home/alice"), QStringLiteral("/home/alice/")},
      {QStringLiteral("/home/alice/下载"), QStringLiteral("/home/alice/下载/")},
      {QStringLiteral("/"), QStringLiteral("/")},
      {QString(), QString()},  // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked.toStdString());
    saveRoot->setText(QStringLiteral("earlier"));
    desktop.folderAnswer = c.picked;
    Button("浏览")->click();
    EXPECT_EQ(saveRoot->text(), c.box);
  }
  ASSERT_EQ(desktop.pickerTitles.size(), 4);
  EXPECT_EQ(desktop.pickerTitles[0], QStringLiteral("选择保存目录"));

  qq->setText(QStringLiteral("20300"));
  desktop.folderAnswer = QStringLiteral("/home/alice");
  Button("浏览")->click();
  EXPECT_EQ(ToQString(AccountFolderOf(window.Controls())), QStringLiteral("/home/alice/20300"));
  saveRoot->setText(QStringLiteral("/home/alice"));  // typed
  EXPECT_EQ(ToQString(AccountFolderOf(window.Controls())), QStringLiteral("/home/alice20300"));
}

// Enter in the QQ number box lists what the page shown lists; with the box empty each listing
// only asks for the number.
TEST_F(MainWindowHandlers, EnterInTheQqBoxRunsTheCurrentPagesListingButton) {
  const char* listing[] = {"查看日志", "查看相册", "查看视频"};
  int clicks[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    QObject::connect(Button(listing[i]), &QPushButton::clicked, [&clicks, i] { ++clicks[i]; });
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    tabs->setCurrentIndex(page);
    desktop.messages.clear();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(qq, &press);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(clicks[i], i <= page ? 2 : 0) << listing[i];
    EXPECT_EQ(desktop.messages.size(), 2);
    for (const QString& m : desktop.messages)
      EXPECT_TRUE(m.startsWith(QStringLiteral("请输入QQ号码")));
  }
  // Enter elsewhere lists nothing.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(saveRoot, &press);
  EXPECT_EQ(clicks[2], 2);
}

// The completion messages stay as they are; once a job has ended the status bar names the account
// folder, until either box changes.
TEST_F(MainWindowHandlers, AfterAJobTheStatusBarNamesTheAccountFolderUntilABoxChanges) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dl/20001")));
  auto* bar = window.findChild<QStatusBar*>(QStringLiteral("状态条1"));
  saveRoot->setText(root.path() + QStringLiteral("/dl/"));
  qq->setText(QStringLiteral("20001"));
  { JobStatus job(bar, QStringLiteral("日志")); }
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("账号文件夹：") + root.path() + "/dl/20001");
  EXPECT_FALSE(window.CreditPanel(2)->isVisible());
  qq->setText(QStringLiteral("2000"));
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  EXPECT_TRUE(window.CreditPanel(2)->isVisible());

  // No folder there (a listing of another account): nothing is named, the credits come back.
  qq->setText(QStringLiteral("20002"));
  { JobStatus job(bar, QStringLiteral("读取日志列表…")); }
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  EXPECT_TRUE(desktop.messages.isEmpty());
}

// The picker opens where the box points when that is a folder: one chosen before, or typed.
TEST_F(MainWindowHandlers, BrowseOpensThePickerInTheSaveLocationOrElseTheHomeFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("下载/dl")));
  QFile file(root.path() + QStringLiteral("/a-file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString dl = root.path() + QStringLiteral("/下载/dl");
  // A relative save location lies under the current folder, as the jobs take it.
  struct CurrentFolder {
    QString earlier = QDir::currentPath();
    ~CurrentFolder() { QDir::setCurrent(earlier); }
  } restored;
  ASSERT_TRUE(QDir::setCurrent(root.path()));
  struct Case {
    QString box;
    QString start;
  } cases[] = {
      {dl, dl},
      {dl + QStringLiteral("/"), dl},
      {QStringLiteral("下载/dl"), dl},
      {QString(), QDir::homePath()},
      {root.path() + QStringLiteral("/missing"), QDir::homePath()},
      {root.path() + QStringLiteral("/a-file"), QDir::homePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.toStdString());
    desktop.pickerStartFolders.clear();
    desktop.folderAnswer = c.box;  // the user confirms the folder shown
    saveRoot->setText(c.box);
    Button("浏览")->click();
    ASSERT_EQ(desktop.pickerStartFolders.size(), 1);
    EXPECT_EQ(desktop.pickerStartFolders[0].toStdString(), c.start.toStdString());
  }
}

TEST_F(MainWindowHandlers, OpenAccountFolderOpensSaveRootFollowedByTheQqNumber) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // "<root>/dl" + "12345" is the folder beside dl, not inside it.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dl12345")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dl/12345")));
  saveRoot->setText(root.path() + "/dl");
  qq->setText(QStringLiteral("12345"));

  Button("到目录")->click();
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(root.path() + "/dl12345"));
  EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(MainWindowHandlers, OpenAccountFolderOfAMissingFolderOpensAndSaysNothing) {
  QTemporaryDir root;
  saveRoot->setText(root.path() + "/nowhere");
  qq->setText(QStringLiteral("12345"));
  Button("到目录")->click();
  saveRoot->clear();
  qq->clear();
  Button("到目录")->click();  // both boxes empty
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(desktop.messages.isEmpty());
}

// Desktop effects that answer boxes at once but open folders as the program does.
class OpensAsTheProgramDoes : public TestDesktop {
 public:
  void Open(const QUrl& url) override { real_->Open(url); }

 private:
  std::unique_ptr<DesktopEffects> real_ = MakeProgramWide<DesktopEffects>();
};

// Where no program can open a folder, 到下载目录 says so and why, instead of only the log.
TEST_F(MainWindowHandlers, OpenAccountFolderSaysWhenNoProgramCanOpenAFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dl/12345")));
  const QString folder = root.path() + QStringLiteral("/dl/12345");
  saveRoot->setText(root.path() + QStringLiteral("/dl/"));
  qq->setText(QStringLiteral("12345"));
  struct Case {
    std::optional<int> exitCode;
    const char* why;
  } cases[] = {
      {3, "本机没有能打开文件夹的程序（xdg-open：no method available）"},
      {std::nullopt, "本机没有 xdg-open"},
      {4, "xdg-open 退出码 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OpensAsTheProgramDoes effects;
    FakeFolderOpener opener(c.exitCode);
    Button("到目录")->click();
    ASSERT_TRUE(FakeFolderOpener::WaitUntil([&] { return !effects.messages.isEmpty(); }));
    ASSERT_EQ(effects.messages.size(), 1);
    EXPECT_TRUE(effects.messages[0].startsWith(QStringLiteral("无法打开文件夹 ") + folder))
        << effects.messages[0].toStdString();
    EXPECT_TRUE(effects.messages[0].contains(QString::fromUtf8(c.why)))
        << effects.messages[0].toStdString();
    if (c.exitCode) {
      ASSERT_TRUE(FakeFolderOpener::WaitUntil([&] { return opener.Opened().has_value(); }));
      EXPECT_EQ(*opener.Opened(), folder) << "the opener gets the account folder";
    }
  }
}

TEST_F(MainWindowHandlers, LinkBoxesOpenTheProgramsOwnAddressesWhenPressed) {
  for (const char* name : {"联系作者1", "联系作者"}) {
    SCOPED_TRACE(name);
    desktop.opened.clear();
    PressLeft(window.findChild<LinkBox*>(QString::fromUtf8(name)));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_TRUE(desktop.opened[0].toString().startsWith(QString::fromUtf8(kProgramAddress)))
        << desktop.opened[0].toString().toStdString();
  }
}

TEST_F(MainWindowHandlers, UsageLinkOpensTheHelpWindowModallyAndNoAddress) {
  QString title;
  QWidget* owner = nullptr;
  bool modal = false;
  QPointer<QWidget> help;
  WhenModalOpens closer([&](QWidget* w) {
    title = w->windowTitle();
    owner = w->parentWidget();
    modal = w->isModal();
    help = w;
    w->close();
  });
  PressLeft(window.findChild<LinkBox*>(QStringLiteral("使用说明")));
  ASSERT_TRUE(closer.Opened());
  EXPECT_EQ(title, QStringLiteral("砚溪QQ日志下载器 使用说明"));
  EXPECT_EQ(owner, &window);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(help.isNull()) << "destroyed when closed";
  EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(MainWindowHandlers, BlogListClicksAndTheTwoLabelsReachTheCheckMarkHandlers) {
  auto* list = window.findChild<ReportView*>(QStringLiteral("超级列表框_日志"));
  BlogModel* blogs = window.Blog().blogs;
  blogs->SetRows(std::vector<BlogRow>(3), true);
  Settle();

  const QRect row1 = list->visualRect(list->model()->index(1, 1));
  PressLeft(list->viewport(), row1.center(), true);
  EXPECT_EQ(blogs->CheckMark(0), 1);
  EXPECT_EQ(blogs->CheckMark(1), 0);

  PressLeft(window.findChild<ClickableLabel*>(QStringLiteral("标签_反选")));
  EXPECT_EQ(blogs->CheckMark(0), 0);
  EXPECT_EQ(blogs->CheckMark(1), 1);
  EXPECT_EQ(blogs->CheckMark(2), 0);

  PressLeft(window.findChild<ClickableLabel*>(QStringLiteral("标签_全选")));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(blogs->CheckMark(r), 1) << r;
}

TEST_F(MainWindowHandlers, MinimisingHidesTheWindowAndTheTrayBringsItBackRestoredAndCentred) {
  desktop.systemTray = true;
  window.setWindowState(Qt::WindowMinimized);
  Settle();
  EXPECT_FALSE(window.isVisible());

  window.HandleTrayEvent(1);
  Settle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  const QPoint delta = window.frameGeometry().center() - centre;
  EXPECT_LE(std::abs(delta.x()), 1);
  EXPECT_LE(std::abs(delta.y()), 1);
}

// A hidden window without a tray icon would be lost: nothing could show it again.
TEST_F(MainWindowHandlers, WithoutATrayMinimisingLeavesTheWindowOnTheTaskbar) {
  desktop.systemTray = false;
  window.setWindowState(Qt::WindowMinimized);
  Settle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());

  window.setWindowState(Qt::WindowNoState);  // restored from the taskbar
  Settle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

// 查看更新 and 关于程序 live in the tray menu; the window offers them too, for desktops without
// a tray, on a right click wherever no control has a menu of its own.
TEST_F(MainWindowHandlers, RightClickOnTheWindowOffersUpdateAndAbout) {
  desktop.systemTray = false;
  QMenu* menu = window.WindowMenu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"查看更新", "-", "关于程序"}));

  for (const char* name : {"标签1", "分组框1", "状态条1", "超级列表框_相册"}) {
    SCOPED_TRACE(name);
    QWidget* target = window.findChild<QWidget*>(QString::fromUtf8(name));
    ASSERT_NE(target, nullptr);
    if (auto* list = qobject_cast<QAbstractScrollArea*>(target)) target = list->viewport();
    const QPoint at(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
  }

  menu->actions().first()->trigger();
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], QUrl(QString::fromStdString(ProgramPage("releases"))));
  QString title;
  WhenModalOpens closer([&title](QWidget* w) {
    title = w->windowTitle();
    w->close();
  });
  menu->actions().last()->trigger();
  ASSERT_TRUE(closer.Opened());
  EXPECT_EQ(title, QStringLiteral("关于 砚溪QQ日志下载器"));
}

TEST_F(MainWindowHandlers, RestoringOrMovingLeavesTheWindowShown) {
  window.move(10, 10);
  window.setWindowState(Qt::WindowNoState);
  Settle();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowHandlers, ClosingTheMainWindowEndsTheProgramAlthoughTheTrayIconLives) {
  QTimer::singleShot(0, &window, &QWidget::close);
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });  // safety bound only
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
