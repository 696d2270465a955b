#include "widgets/ReportView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

ReportView::ReportView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Every row one line high: a list of 100 000 rows lays out at once.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  // Grid lines between cells; the selection is drawn only while the list has the focus. The
  // cells give up 2 px of the style's padding on each side, so that a three-digit row number
  // still fits beside the check box in a 50 px column.
  setStyleSheet(
      "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8;"
      " padding-left: -2px; padding-right: -2px; }"
      "QTreeView::item:selected:active { background: palette(highlight);"
      " color: palette(highlighted-text); }"
      "QTreeView::item:selected:!active { background: transparent; color: palette(text); }");
  header()->setSectionsMovable(true);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, &ReportView::HeaderClicked);
}

void ReportView::SetColumnWidths(const QList<int>& widths) {
  for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
}

int ReportView::RowCount() const { return model() ? model()->rowCount() : 0; }

int ReportView::CurrentRow() const {
  if (!selectionModel()) return -1;
  const QModelIndexList selected = selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void ReportView::SetCurrentRow(int row) {
  if (!model() || !selectionModel() || row >= RowCount()) return;
  if (row < 0) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model()->index(row, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReportView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit Clicked();
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}
