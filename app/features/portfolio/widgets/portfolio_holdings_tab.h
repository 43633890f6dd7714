#pragma once

#include "features/portfolio/widgets/portfolio_fitted_list.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "widgets/lists/record_list_model.h"

#include <QWidget>

class QLabel;

namespace tarvolo {

// What a holding card says.
struct PortfolioHoldingTexts {
  QString value;       // market value in the display currency
  QString allocation;  // "12.34%"
  QString placeLine;   // country and sector joined with " • ", empty when neither
  QString unitsLine;   // "12.5 units"
  std::optional<QString> nativeLine;  // "Native ..." when the trading currency differs (exactly)
  QString gain;        // "+$120" or "-$40"
  bool gainUp = true;  // 0 or more
  QStringList pills;   // asset type, currency, valuation verdict (as present)
  static PortfolioHoldingTexts of(const PortfolioHolding &holding);
};

class PortfolioHoldingListModel : public RecordListModel<PortfolioHolding> {
  Q_OBJECT
 public:
  using RecordListModel::RecordListModel;

 protected:
  QString accessibleText(const PortfolioHolding &holding) const override;
};

// The painted card of one holding. A tap opens the ticker's details screen.
class PortfolioHoldingRow : public RowPainter {
 public:
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;
};

// The holdings, one card each in the order received; a tap pushes the
// ticker's details location.
class PortfolioHoldingList : public PortfolioFittedList {
  Q_OBJECT
 public:
  explicit PortfolioHoldingList(QWidget *parent = nullptr);
  void setHoldings(const QList<PortfolioHolding> &holdings);
  PortfolioHoldingListModel &listModel() { return model_; }

 Q_SIGNALS:
  void holdingOpened(const QString &location);

 private:
  PortfolioHoldingListModel model_;
};

// "Holdings": the list, or "No open positions right now." on a card.
class PortfolioHoldingsTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kEmptyText[] = "No open positions right now.";
  explicit PortfolioHoldingsTab(QWidget *parent = nullptr);
  void setDashboard(const PortfolioDashboard &dashboard);
  PortfolioHoldingList *list() const { return list_; }
  QWidget *emptyCard() const { return empty_; }

 private:
  PortfolioHoldingList *list_ = nullptr;
  QWidget *empty_ = nullptr;
};

}  // namespace tarvolo
