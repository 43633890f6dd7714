/*
 * Turns the companies and the selected tickers into two sections of indexes into one list, which
 * the base class presents as rows under headers. setContent rebuilds both sections, while
 * setSelected changes just the mark and leaves the rows where they are until the next setContent.
 */
#include "widgets/companies/companies_list_model.h"

namespace tarvolo {

CompaniesListModel::CompaniesListModel(QObject *parent) : RecordListModel<Company>(parent) {}

void CompaniesListModel::setContent(CompanyList companies, const QStringList &selectedTickers, bool isSelectionMode,
                                    const QString &searchQuery) {
  selected_ = QSet<QString>(selectedTickers.begin(), selectedTickers.end());
  // Read through a const view: the list shares its records with the holder's
  // state, and a non-const index would copy all of them.
  const CompanyList &all = companies;
  const bool blank = searchQuery.trimmed().isEmpty();
  Section watch{kWatchlistHeader, {}};
  if (blank && !selected_.isEmpty()) {
    for (int i = 0; i < all.size(); ++i)
      if (selected_.contains(all[i].ticker)) watch.sources.push_back(i);
  }
  // With A, B, C shown, B selected and a blank search, the watchlist gets index 1. The others get
  // 0 and 2 in selection mode but 0, 1 and 2 outside it, so B is then listed twice.
  const bool othersOnly = isSelectionMode && blank && !selected_.isEmpty();
  Section others{kAllCompaniesHeader, {}};
  others.sources.reserve(std::size_t(all.size()));
  for (int i = 0; i < all.size(); ++i)
    if (!othersOnly || !selected_.contains(all[i].ticker)) others.sources.push_back(i);
  // The loops above must be finished here: they read through a reference to the list that is now
  // moved away.
  setSections(std::move(companies), {std::move(watch), std::move(others)});
}

void CompaniesListModel::setSelected(const QString &ticker, bool selected) {
  if (selected_.contains(ticker) == selected) return;
  if (selected) selected_.insert(ticker);
  else selected_.remove(ticker);
  const CompanyList &all = records();
  // Runs to the end instead of stopping at the first match, as the list may hold a ticker more
  // than once.
  for (int i = 0; i < all.size(); ++i)
    if (all[i].ticker == ticker) recordChanged(i, {SelectedRole});
}

QVariant CompaniesListModel::data(const QModelIndex &index, int role) const {
  const Company *company = index.isValid() ? recordAt(index.row()) : nullptr;
  switch (role) {
    case Qt::DisplayRole: return company ? QVariant(company->ticker) : RecordListModel<Company>::data(index, role);
    case TickerRole: return company ? company->ticker : QString();
    case SelectedRole: return company && selected_.contains(company->ticker);
    default: return RecordListModel<Company>::data(index, role);
  }
}

Qt::ItemFlags CompaniesListModel::flags(const QModelIndex &index) const {
  // The range is tested before the kind, so kindAt is not asked about a row past the end.
  if (!index.isValid() || index.row() >= rowCount() || kindAt(index.row()) == RowKind::header) return Qt::NoItemFlags;
  return RecordListModel<Company>::flags(index);
}

QStringList CompaniesListModel::tickersUnder(const QString &header) const {
  QStringList out;
  bool inside = false;
  for (int r = 0; r < rowCount(); ++r) {
    if (kindAt(r) == RowKind::header) {
      inside = headerAt(r) == header;
      continue;
    }
    if (inside) out.append(recordAt(r)->ticker);
  }
  return out;
}

}  // namespace tarvolo
