/*
 * Turns a company list, a set of selected tickers and the search text into flat rows, with headers
 * mixed in among companies. setContent rebuilds all rows in a model reset, while setSelected
 * changes only the check state and leaves the rows in place. The accessors look companies up
 * through the index stored in each row, so the rows and the company list must always be replaced
 * together.
 */
#include "features/company/companies_list/widgets/companies_list_model.h"

namespace tarvolo {

CompaniesListModel::CompaniesListModel(QObject *parent) : QAbstractListModel(parent) {}

void CompaniesListModel::setContent(CompanyList companies, const QStringList &selectedTickers, bool isSelectionMode,
                                    const QString &searchQuery) {
  beginResetModel();
  companies_ = std::move(companies);
  selected_ = QSet<QString>(selectedTickers.begin(), selectedTickers.end());
  rows_.clear();
  const bool blank = searchQuery.trimmed().isEmpty();
  std::vector<Row> watch;
  if (blank && !selected_.isEmpty()) {
    for (int i = 0; i < companies_.size(); ++i)
      if (selected_.contains(companies_[i].ticker)) watch.push_back(Row{RowKind::company, i, true});
  }
  // With companies A, B, C and B selected, a blank search in selection mode gives Watchlist: B and
  // All Companies: A, C. Outside selection mode B appears in both sections, and with a search text
  // there is only the second section, with all three.
  const bool othersOnly = isSelectionMode && blank && !selected_.isEmpty();
  std::vector<Row> others;
  others.reserve(std::size_t(companies_.size()));
  for (int i = 0; i < companies_.size(); ++i)
    if (!othersOnly || !selected_.contains(companies_[i].ticker)) others.push_back(Row{RowKind::company, i, false});
  // The extra two leave room for the headers; a section without companies gets none.
  rows_.reserve(watch.size() + others.size() + 2);
  if (!watch.empty()) {
    rows_.push_back(Row{RowKind::header, -1, true});
    rows_.insert(rows_.end(), watch.begin(), watch.end());
  }
  if (!others.empty()) {
    rows_.push_back(Row{RowKind::header, -1, false});
    rows_.insert(rows_.end(), others.begin(), others.end());
  }
  endResetModel();
}

// A newly ticked company stays in its section until the next setContent, so rows don't jump under
// the user's pointer.
void CompaniesListModel::setSelected(const QString &ticker, bool selected) {
  if (selected_.contains(ticker) == selected) return;
  if (selected) selected_.insert(ticker);
  else selected_.remove(ticker);
  // Runs through every row instead of stopping at the first match, because a ticker can have a row
  // in both sections.
  for (int r = 0; r < int(rows_.size()); ++r) {
    const Row &row = rows_[std::size_t(r)];
    if (row.kind == RowKind::company && companies_[row.company].ticker == ticker) {
      const QModelIndex i = index(r);
      Q_EMIT dataChanged(i, i, {SelectedRole});
    }
  }
}

int CompaniesListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// Null for a header or a row out of range. The pointer leads into companies_, so don't keep it
// past the next setContent.
const Company *CompaniesListModel::companyAt(int row) const {
  if (row < 0 || row >= int(rows_.size())) return nullptr;
  const Row &r = rows_[std::size_t(row)];
  return r.kind == RowKind::company ? &companies_[r.company] : nullptr;
}

Qt::ItemFlags CompaniesListModel::flags(const QModelIndex &index) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return Qt::NoItemFlags;
  if (rows_[std::size_t(index.row())].kind == RowKind::header) return Qt::NoItemFlags;
  return QAbstractListModel::flags(index);
}

QString CompaniesListModel::headerAt(int row) const {
  if (row < 0 || row >= int(rows_.size()) || rows_[std::size_t(row)].kind != RowKind::header) return {};
  return rows_[std::size_t(row)].watch ? kWatchlistHeader : kAllCompaniesHeader;
}

QVariant CompaniesListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const int row = index.row();
  const Row &r = rows_[std::size_t(row)];
  switch (role) {
    case KindRole:
      return int(r.kind);
    case Qt::DisplayRole:
      return r.kind == RowKind::header ? headerAt(row) : companies_[r.company].ticker;
    case TickerRole:
      return r.kind == RowKind::company ? companies_[r.company].ticker : QString();
    case SelectedRole:
      // Read from the set, not from the row's section, so both rows of a ticker show the same
      // check mark and setSelected takes effect without a rebuild.
      return r.kind == RowKind::company && selected_.contains(companies_[r.company].ticker);
    case Qt::AccessibleTextRole:
      return r.kind == RowKind::header ? headerAt(row) : companies_[r.company].ticker + QLatin1Char(' ') + companies_[r.company].name;
    default:
      return {};
  }
}

// Each header row switches collecting on or off for the rows after it; a text that matches no
// header gives an empty list.
QStringList CompaniesListModel::tickersUnder(const QString &header) const {
  QStringList out;
  bool inside = false;
  for (int r = 0; r < int(rows_.size()); ++r) {
    if (rows_[std::size_t(r)].kind == RowKind::header) {
      inside = headerAt(r) == header;
      continue;
    }
    if (inside) out.append(companies_[rows_[std::size_t(r)].company].ticker);
  }
  return out;
}

}  // namespace tarvolo
