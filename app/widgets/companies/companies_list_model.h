#pragma once

#include "services/company/company_list_decoder.h"
#include "widgets/lists/record_list_model.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvolo {

// The rows of the companies list: the "Watchlist" section (the shown
// companies in the selected tickers, only while the search text is blank)
// and the "All Companies" section (in selection mode with a blank search and
// a watchlist, the others; otherwise every shown company), each under its
// header. Rows refer to the companies by index; nothing is copied per row.
class CompaniesListModel : public RecordListModel<Company> {
  Q_OBJECT
 public:
  using RowKind = RecordListModelBase::RowKind;
  enum CompanyRole { TickerRole = HeaderRole + 1, SelectedRole };
  static inline const QString kWatchlistHeader = QStringLiteral("Watchlist");
  static inline const QString kAllCompaniesHeader = QStringLiteral("All Companies");

  explicit CompaniesListModel(QObject *parent = nullptr);

  void setContent(CompanyList companies, const QStringList &selectedTickers, bool isSelectionMode,
                  const QString &searchQuery);
  // The check mark of a ticker's rows, changed at once on a tap.
  void setSelected(const QString &ticker, bool selected);

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // Section headers are not items: the keyboard steps over them.
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  const Company *companyAt(int row) const { return recordAt(row); }
  bool isSelected(const QString &ticker) const { return selected_.contains(ticker); }
  const CompanyList &companies() const { return records(); }
  // The tickers listed under a header, in order (tests, the gallery).
  QStringList tickersUnder(const QString &header) const;

 protected:
  QString accessibleText(const Company &c) const override { return c.ticker + QLatin1Char(' ') + c.name; }

 private:
  QSet<QString> selected_;
};

}  // namespace tarvolo
