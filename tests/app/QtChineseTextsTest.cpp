// Qt's own dialogs speak the window's Chinese: the OK button of every message box and the folder
// picker, whatever the user's locale.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "WidgetTestSupport.h"
#include "app/QtChineseTexts.h"
#include "widgets/DesktopEffects.h"

namespace {

QString OkText() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("x"),
                  QMessageBox::Ok);
  return box.button(QMessageBox::Ok)->text();
}

TEST(QtChineseTexts, MessageBoxesSayOkInChineseWhateverTheLocale) {
  struct Case {
    const char* locale;
    const char* ok;
  } cases[] = {
      {"en_US", "确定"}, {"C", "确定"},     {"de_DE", "确定"},
      {"zh_CN", "确定"}, {"zh_TW", "確定"},  // the user's own Chinese first
  };
  const QString untranslated = OkText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    {
      const QtChineseTexts chinese{QLocale(QString::fromUtf8(c.locale))};
      EXPECT_EQ(OkText(), QString::fromUtf8(c.ok));
    }
    EXPECT_EQ(OkText(), untranslated) << "the translations leave with the object";
  }
}

// The program's own picker (no desktop effects of a test in force here): Chinese, with a field
// for a typed folder name, opened in the folder it is given.
TEST(QtChineseTexts, TheFolderPickerIsChineseAndOpensInItsStartFolder) {
  QTemporaryDir start;
  ASSERT_TRUE(start.isValid());
  const QtChineseTexts chinese{QLocale(QStringLiteral("en_US"))};
  struct Seen {
    QString title, folder;
    QStringList buttons, labels;
    bool nameField = false;
  } seen;
  WhenModalOpens closer([&seen](QWidget* w) {
    if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
      seen.title = dialog->windowTitle();
      seen.folder = dialog->directory().absolutePath();
      for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible()) seen.buttons << b->text();
      for (auto* l : dialog->findChildren<QLabel*>())
        if (l->isVisible()) seen.labels << l->text();
      seen.nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) != nullptr;
    }
    w->close();
  });
  const QString chosen =
      Desktop().PickFolder(nullptr, QStringLiteral("选择保存目录"), start.path());
  ASSERT_TRUE(closer.Opened()) << "Qt's own picker, not one of the desktop";
  EXPECT_TRUE(chosen.isEmpty()) << "cancelled";
  EXPECT_EQ(seen.title, QStringLiteral("选择保存目录"));
  EXPECT_EQ(seen.folder, start.path());
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("选择(&C)")))
      << seen.buttons.join('|').toStdString();
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("取消")))
      << seen.buttons.join('|').toStdString();
  EXPECT_TRUE(seen.labels.contains(QStringLiteral("目录：")))
      << seen.labels.join('|').toStdString();
  EXPECT_TRUE(seen.nameField);
  // The kind column of its list.
  EXPECT_EQ(QFileIconProvider().type(QFileInfo(start.path())), QStringLiteral("文件夹"));
}

}  // namespace
