#pragma once

#include "services/company/company_list_decoder.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvolo {

// The rows of the companies list: the "Watchlist" section (the shown
// companies in the selected tickers, only while the search text is blank)
// and the "All Companies" section (in selection mode with a blank search and
// a watchlist, the others; otherwise every shown company), each under its
// header. Rows refer to the companies by index; nothing is copied per row.
class CompaniesListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum class RowKind { header, company };
  enum Role { KindRole = Qt::UserRole + 1, TickerRole, SelectedRole };
  static inline const QString kWatchlistHeader = QStringLiteral("Watchlist");
  static inline const QString kAllCompaniesHeader = QStringLiteral("All Companies");

  explicit CompaniesListModel(QObject *parent = nullptr);

  void setContent(CompanyList companies, const QStringList &selectedTickers, bool isSelectionMode,
                  const QString &searchQuery);
  // The check mark of a ticker's rows, changed at once on a tap.
  void setSelected(const QString &ticker, bool selected);

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // Section headers are not items: the keyboard steps over them.
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  RowKind kindAt(int row) const { return rows_[std::size_t(row)].kind; }
  const Company *companyAt(int row) const;
  QString headerAt(int row) const;
  bool isSelected(const QString &ticker) const { return selected_.contains(ticker); }
  const CompanyList &companies() const { return companies_; }
  // The tickers listed under a header, in order (tests, the gallery).
  QStringList tickersUnder(const QString &header) const;

 private:
  struct Row {
    RowKind kind = RowKind::company;
    int company = -1;     // index into companies_
    bool watch = false;   // under "Watchlist" (else "All Companies")
  };

  CompanyList companies_;
  QSet<QString> selected_;
  std::vector<Row> rows_;
};

}  // namespace tarvolo
