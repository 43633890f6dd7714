/*
 * Serves a list model's rows, each a kind plus an index: into the records for a record row, into
 * headers_ for a header row. The lookups test the kind before using that index, since the same
 * number means different things in the two lists. setRows replaces both lists together, so a
 * header row keeps pointing at its own text.
 */
#include "widgets/lists/record_list_model.h"

namespace tarvolo {

QVariant RecordListModelBase::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row &r = rows_[std::size_t(index.row())];
  switch (role) {
    case KindRole: return int(r.kind);
    // With rows {header, 0} and {record, 4}, row 0 gives -1 and row 1 gives 4, so a header's index
    // is not taken for a record's.
    case SourceRole: return r.kind == RowKind::record ? r.source : -1;
    case HeaderRole: return r.kind == RowKind::header ? headers_.value(r.source) : QString();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return r.kind == RowKind::header ? headers_.value(r.source) : recordText(r.source);
    default: return {};
  }
}

RecordListModelBase::RowKind RecordListModelBase::kindAt(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].kind : RowKind::record;
}

int RecordListModelBase::sourceAt(int row) const {
  if (row < 0 || row >= int(rows_.size())) return -1;
  const Row &r = rows_[std::size_t(row)];
  return r.kind == RowKind::record ? r.source : -1;
}

QString RecordListModelBase::headerAt(int row) const {
  if (row < 0 || row >= int(rows_.size()) || rows_[std::size_t(row)].kind != RowKind::header) return {};
  return headers_.value(rows_[std::size_t(row)].source);
}

int RecordListModelBase::rowOf(int source) const {
  for (int r = 0; r < int(rows_.size()); ++r)
    if (rows_[std::size_t(r)].kind == RowKind::record && rows_[std::size_t(r)].source == source) return r;
  return -1;
}

// Goes on after a match, unlike rowOf, because a record listed in two sections has two rows to
// repaint.
void RecordListModelBase::recordChanged(int source, const QList<int> &roles) {
  for (int r = 0; r < int(rows_.size()); ++r) {
    if (rows_[std::size_t(r)].kind == RowKind::record && rows_[std::size_t(r)].source == source) {
      const QModelIndex i = index(r);
      Q_EMIT dataChanged(i, i, roles);
    }
  }
}

void RecordListModelBase::setRows(std::vector<Row> rows, QStringList headers) {
  beginResetModel();
  rows_ = std::move(rows);
  headers_ = std::move(headers);
  endResetModel();
}

}  // namespace tarvolo
