#pragma once

#include "features/portfolio/widgets/portfolio_fitted_list.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "widgets/lists/record_list_model.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tarvolo {

// What a transaction card says.
struct PortfolioTransactionTexts {
  QString title;      // "SPY BUY"
  QString date;       // "Mar 05, 2025", "--" without a date
  QString unitsLine;  // "2 units at $500.00"
  std::optional<QString> feesLine;  // "Fees $1.50" when fees are above 0
  std::optional<QString> notes;     // untrimmed, when not blank
  QString amount;     // "+$1,000" for a buy, "-..." otherwise
  bool buy = false;   // the side reads "buy" in any case
  static PortfolioTransactionTexts of(const PortfolioTransactionItem &item);
};

class PortfolioTransactionListModel : public RecordListModel<PortfolioTransactionItem> {
  Q_OBJECT
 public:
  using RecordListModel::RecordListModel;

 protected:
  QString accessibleText(const PortfolioTransactionItem &item) const override;
};

// The painted card of one transaction: title, pills (asset, currency, side,
// date), "N units at price", fees and notes when present; on the right the
// signed amount and a menu button ("Edit", "Delete").
class PortfolioTransactionRow : public RowPainter {
 public:
  static inline const QString kMenuArea = QStringLiteral("menu");
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;
  std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const override;

 private:
  QString heightDateText(const PortfolioTransactionItem &item) const;
  mutable QHash<QString, double> pillWidths_;  // at the measuring font
  mutable QHash<qint64, QString> dates_;       // by quarter hour since the epoch
};

// The transaction history: one card per transaction, in the order received.
// The menu's "Edit" and "Delete" come out as signals with the transaction.
class PortfolioTransactionList : public PortfolioFittedList {
  Q_OBJECT
 public:
  explicit PortfolioTransactionList(QWidget *parent = nullptr);
  void setTransactions(const QList<PortfolioTransactionItem> &transactions);
  PortfolioTransactionListModel &listModel() { return model_; }
  // Opens the row's menu (tests call it with a chosen entry instead).
  void openMenu(int row, const QPoint &globalPos);
  void choose(int row, const QString &entry);

 Q_SIGNALS:
  void editRequested(const PortfolioTransactionItem &item);
  void deleteRequested(const PortfolioTransactionItem &item);

 private:
  PortfolioTransactionListModel model_;
};

}  // namespace tarvolo
