#pragma once
// A report-style list: a view over a row model (widgets/RowTableModel.h) with the columns, captions
// and widths the window design gives, a check box in front of every row on lists that show check
// marks, one selected row (the current row), and header clicks delivered by their logical column.
// Header columns can be dragged to another visual order without changing the logical column
// index; the view never sorts itself. User-interface thread only.

#include <QList>
#include <QTreeView>

class ReportView : public QTreeView {
  Q_OBJECT

 public:
  explicit ReportView(QWidget* parent = nullptr);

  // The column widths, in order (the captions come from the model).
  void SetColumnWidths(const QList<int>& widths);

  int RowCount() const;
  // -1 when no row is selected. Setting an index at or beyond the row count changes nothing;
  // setting -1 clears the selection.
  int CurrentRow() const;
  void SetCurrentRow(int row);

 signals:
  // A left click anywhere on the list (after the click made its row current).
  void Clicked();
  void DoubleClicked();
  // A click on a column header: its logical (0-based) column index.
  void HeaderClicked(int column);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
