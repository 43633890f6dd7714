#pragma once

#include "features/portfolio/models/portfolio_performance.h"
#include "models/portfolio/portfolio_dashboard_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tarvolo {

class CustomLineGraphWidget;
class MarketService;
class PortfolioHoldingList;
class PortfolioTransactionList;
class WidgetLoadLane;

// The label of an exposure item in the chart: a company's ticker (else key)
// uncut; otherwise the label cut to 8 characters (companies, sectors) or 10
// (countries, industries) as its first limit-3 characters and "...".
QString exposureItemLabel(const ExposureItem &item, PortfolioExposureDimension dimension);
QString portfolioDimensionName(PortfolioExposureDimension dimension);
// "1 position", "0 positions".
QString portfolioPositionsText(qint64 count);

// The first card of a portfolio without holdings or transactions.
class PortfolioNoHoldingsState : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kTitle[] = "Your portfolio is ready for its first holding";
  PortfolioNoHoldingsState(std::function<void()> onAdd, std::function<void()> onImport, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// The summary: name, total, gain, chips, the two actions, the mixed-currency
// note and three metric cards. Buttons to the right from a width of 900.
class PortfolioSummaryCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 900;
  PortfolioSummaryCard(const PortfolioDashboard &dashboard, std::function<void()> onRecord, std::function<void()> onImport,
                       QWidget *parent = nullptr);
  bool isWide() const { return wide_; }
  void layOutFor(int width);
  QStringList chips() const { return chips_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QBoxLayout *top_ = nullptr;
  QLabel *total_ = nullptr;
  QStringList chips_;
  bool wide_ = false;
};

// "Performance History": the change against invested capital, the series
// chips, Current and Start, and the chart against SPY and VT.
class PortfolioPerformanceSection : public QWidget {
  Q_OBJECT
 public:
  PortfolioPerformanceSection(const PortfolioDashboard &dashboard, std::shared_ptr<MarketService> market, QWidget *parent = nullptr);
  ~PortfolioPerformanceSection() override;
  const QSet<QString> &hiddenSeries() const { return hidden_; }
  QStringList seriesNames() const;
  void toggle(const QString &name);
  bool benchmarksLoaded() const { return loaded_; }
  CustomLineGraphWidget *chart() const { return chart_; }

 private:
  void loadBenchmarks();
  QCoro::Task<> fetchBenchmarks();
  void render();

  PortfolioDashboard dashboard_;
  std::shared_ptr<MarketService> market_;
  std::vector<PortfolioDatedPoint> sorted_;
  PortfolioBenchmarkData benchmarks_;
  QSet<QString> hidden_;
  bool loaded_ = false;
  QWidget *chips_ = nullptr;
  QStringList chipNames_;
  QLabel *note_ = nullptr;
  QVBoxLayout *chartSlot_ = nullptr;
  CustomLineGraphWidget *chart_ = nullptr;
  // The candles' lane: closed with the section, so a reload's new section
  // stops the old one's requests.
  std::unique_ptr<WidgetLoadLane> loads_;
};

// Overview: performance and allocation (side by side from 920), the 5
// largest holdings and the whole transaction history.
class PortfolioOverviewTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlices = 8;
  static constexpr int kLargest = 5;
  PortfolioOverviewTab(const PortfolioDashboard &dashboard, std::shared_ptr<MarketService> market, QWidget *parent = nullptr);
  PortfolioTransactionList *transactions() const { return transactions_; }
  PortfolioHoldingList *largest() const { return largest_; }
  PortfolioPerformanceSection *performance() const { return performance_; }
  int sliceCount() const { return slices_; }

 Q_SIGNALS:
  void editRequested(const PortfolioTransactionItem &item);
  void deleteRequested(const PortfolioTransactionItem &item);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QBoxLayout *top_ = nullptr;
  PortfolioPerformanceSection *performance_ = nullptr;
  PortfolioTransactionList *transactions_ = nullptr;
  PortfolioHoldingList *largest_ = nullptr;
  int slices_ = 0;
};

// Exposure: the dimension switch, country insights, the bar chart of the
// first 10 items, the top exposure and the first 15 rows.
class PortfolioExposureTabView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBars = 10;
  static constexpr int kRows = 15;
  PortfolioExposureTabView(const PortfolioDashboard &dashboard, PortfolioExposureDimension dimension,
                           std::function<void(PortfolioExposureDimension)> onDimension, QWidget *parent = nullptr);
  int barCount() const { return bars_; }
  int rowCount() const { return rows_; }

 private:
  int bars_ = 0;
  int rows_ = 0;
};

// The remaining share of a portfolio beside an overlap: 100 - weight, never below 0.
double portfolioOverlapRemaining(double weight);
// Whether the "Unknown" valuation row shows: above 0.05 percent.
bool portfolioShowsUnknownValuation(double unknownPct);
// Cards laid two to a row from 920: the number of cards in each row.
std::vector<int> portfolioResponsiveRows(int cards, int width);

// Clarity: true exposure, hidden overlap, valuation mix, actions and hidden positions.
class PortfolioClarityTab : public QWidget {
  Q_OBJECT
 public:
  explicit PortfolioClarityTab(const PortfolioDashboard &dashboard, QWidget *parent = nullptr);
};

}  // namespace tarvolo
