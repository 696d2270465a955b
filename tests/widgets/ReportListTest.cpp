// The report list as the handlers use it: cells by row and column, check marks, the current
// row, and what a click on a row or on the empty space below the rows leaves current.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/Gbk.h"
#include "support/NotGbkCells.h"
#include "widgets/ReportList.h"

namespace {

class ReportListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetColumns({"编号", "日志标题"}, {50, 180});
    list.SetShowsCheckBoxes(true);
    list.resize(300, 300);
    for (int r = 0; r < 3; ++r) {
      const int row = list.InsertRow();
      list.SetCell(row, 0, std::to_string(r + 1));
      list.SetCell(row, 1, ToGbk("春游"));
      list.SetCheckMark(row, 1);
    }
    list.show();
  }
  QPoint RowCentre(int row) { return list.visualItemRect(list.topLevelItem(row)).center(); }
  ReportList list;
};

TEST_F(ReportListTest, CellsAndMarks) {
  EXPECT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.Cell(1, 1), ToGbk("春游"));
  EXPECT_EQ(list.Cell(3, 0), "");  // no such row
  EXPECT_EQ(list.Cell(0, 2), "");  // no such column
  EXPECT_EQ(list.CheckMark(3), -1);
  list.SetCheckMark(1, 0);
  EXPECT_EQ(list.CheckMark(1), 0);
  EXPECT_EQ(list.InsertRowAt(0), 0);
  EXPECT_EQ(list.Cell(1, 0), "1");
  EXPECT_EQ(list.InsertRowAt(99), 4);  // past the end: appended

  ReportList plain;
  plain.SetColumns({"a"}, {10});
  plain.InsertRow();
  EXPECT_EQ(plain.CheckMark(0), -1);  // a list without check boxes
}

// A cell gives back exactly the bytes it was given, GBK or not; the user sees the characters and
// the replacement character for what is not GBK.
TEST_F(ReportListTest, CellsKeepTheirBytes) {
  for (const NotGbkCell& c : kNotGbkCells) {
    list.SetCell(2, 1, c.bytes);
    EXPECT_EQ(list.Cell(2, 1), c.bytes) << c.name;
    EXPECT_EQ(list.topLevelItem(2)->text(1), c.shown) << c.name;
  }
  list.SetCell(2, 1, ToGbk("全角　空格"));
  EXPECT_EQ(list.topLevelItem(2)->text(1), QStringLiteral("全角　空格"));
  EXPECT_EQ(list.Cell(2, 1), ToGbk("全角　空格"));
  // What Qt itself puts in a cell reads as its GBK text.
  list.topLevelItem(2)->setText(0, QStringLiteral("春游"));
  EXPECT_EQ(list.Cell(2, 0), ToGbk("春游"));
}

TEST_F(ReportListTest, CurrentRow) {
  EXPECT_EQ(list.CurrentRow(), -1);
  list.SetCurrentRow(2);
  EXPECT_EQ(list.CurrentRow(), 2);
  list.SetCurrentRow(3);  // at the row count: nothing changes
  EXPECT_EQ(list.CurrentRow(), 2);
  list.SetCurrentRow(0);  // single selection: the other row is deselected
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(list.selectedItems().size(), 1);
}

TEST_F(ReportListTest, ClickOnRowMakesItCurrentAndClickBelowTheRowsLeavesNone) {
  QSignalSpy clicked(&list, &ReportList::Clicked);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(1));
  EXPECT_EQ(list.CurrentRow(), 1);
  EXPECT_EQ(clicked.count(), 1);
  // The check mark is the handler's to toggle: the list itself leaves it alone.
  EXPECT_EQ(list.CheckMark(1), 1);

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, list.viewport()->height() - 5));
  EXPECT_EQ(list.CurrentRow(), -1);
  EXPECT_EQ(clicked.count(), 2);
}

// The blog list's 编号 column is 50 px wide with a check box in front of the number: an account
// of a few hundred articles must still show its row numbers whole, not "2…". The cell painted
// in the narrow column must look as it does in a wide one.
TEST(ReportListNumbers, ThreeDigitRowNumbersFitBesideTheCheckBox) {
  QFont song;
  song.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
  song.setPixelSize(14);
  for (const char* number : {"9", "99", "280", "300"}) {
    auto cell = [&](int width) {
      ReportList list;
      list.setFont(song);
      list.SetColumns({"编号", "日志标题"}, {width, 100});
      list.SetShowsCheckBoxes(true);
      list.resize(320, 120);
      const int row = list.InsertRow();
      list.SetCell(row, 0, number);
      list.SetCheckMark(row, 1);
      // No current cell: its focus frame would end at the column's edge in one and not the other.
      list.setFocusPolicy(Qt::NoFocus);
      list.setCurrentItem(nullptr);
      list.show();
      QApplication::processEvents();
      const QRect rect = list.visualItemRect(list.topLevelItem(row));
      // The narrow column's right grid line and the pixel before it are left out.
      return list.viewport()->grab(QRect(rect.left(), rect.top(), 47, rect.height())).toImage();
    };
    EXPECT_TRUE(cell(50) == cell(200)) << number;
  }
}

}  // namespace
