#pragma once
// A list's rows as data: a table model over a vector of one core's row structs (blog rows, album
// rows, photo rows, ...), with a check mark per row where the list shows check boxes. The rows
// keep the GBK bytes the services gave, valid GBK or not; only what a view shows of a cell is
// converted (a byte that is not GBK as U+FFFD). Jobs take copies of the rows and hand new ones
// back; nothing reads a view's cells. User-interface thread only.
//
//   RowTableModel<PhotoRow> photos({"编号", ...}, [](const PhotoRow& r, int c) -> const Text& {...});

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "text/Text.h"
#include "widgets/QtText.h"

template <class Row>
class RowTableModel : public QAbstractTableModel {
 public:
  // The text of a row's column.
  using CellOf = std::function<const Text&(const Row&, int column)>;

  RowTableModel(QStringList captions, CellOf cell, bool checkable = false)
      : captions_(std::move(captions)), cell_(std::move(cell)), checkable_(checkable) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    const std::size_t row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) return ShownText(cell_(rows_[row], index.column()));
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0)
      return checks_[row] ? Qt::Checked : Qt::Unchecked;
    return QVariant();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < captions_.size())
      return captions_[section];
    return QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // The list's click toggles the mark; the box itself is not user-checkable, so that a click
    // on it toggles once, not twice.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
  }

  const std::vector<Row>& Rows() const { return rows_; }
  const Row& At(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  int Count() const { return static_cast<int>(rows_.size()); }
  bool Checkable() const { return checkable_; }
  // 1 checked, 0 not; -1 for a list without check boxes or a row that does not exist.
  int CheckMark(int row) const {
    if (!checkable_ || row < 0 || row >= Count()) return -1;
    return checks_[static_cast<std::size_t>(row)] ? 1 : 0;
  }
  const std::vector<char>& CheckMarks() const { return checks_; }

  // All rows anew; a new row's mark is `checked`.
  void SetRows(std::vector<Row> rows, bool checked = false) {
    beginResetModel();
    rows_ = std::move(rows);
    checks_.assign(rows_.size(), checked ? 1 : 0);
    endResetModel();
  }
  // Rows in a new order (a sort): order[i] is the old index of the new row i; marks travel.
  void Reorder(const std::vector<std::size_t>& order) {
    std::vector<Row> rows;
    std::vector<char> checks;
    rows.reserve(order.size());
    checks.reserve(order.size());
    for (std::size_t i : order) {
      rows.push_back(std::move(rows_[i]));
      checks.push_back(checks_[i]);
    }
    beginResetModel();
    rows_ = std::move(rows);
    checks_ = std::move(checks);
    endResetModel();
  }
  void Append(std::vector<Row> rows, bool checked = false) {
    if (rows.empty()) return;
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (Row& r : rows) {
      rows_.push_back(std::move(r));
      checks_.push_back(checked ? 1 : 0);
    }
    endInsertRows();
  }
  void Clear() { SetRows({}); }
  void SetCheckMark(int row, int mark) {
    if (!checkable_ || row < 0 || row >= Count()) return;
    checks_[static_cast<std::size_t>(row)] = mark == 1 ? 1 : 0;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
  }
  void SetAllCheckMarks(const std::function<int(int row, int mark)>& mark) {
    if (!checkable_ || rows_.empty()) return;
    for (int r = 0; r < Count(); ++r) checks_[static_cast<std::size_t>(r)] = mark(r, CheckMark(r));
    emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::CheckStateRole});
  }

 private:
  QStringList captions_;
  CellOf cell_;
  bool checkable_;
  std::vector<Row> rows_;
  std::vector<char> checks_;
};
