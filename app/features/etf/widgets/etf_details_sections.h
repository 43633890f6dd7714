#pragma once

#include "features/etf/blocs/etf_details_cubit.h"
#include "features/etf/models/etf_details_rules.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolo {

class CrossFadeSlot;
class RecordListView;
template <class T>
class RecordListModel;

namespace etf {

// The hero header: ticker pill, issuer, name, price and its change.
QWidget *buildHeroHeader(const EtfDetails &details, int width, QWidget *parent);
// The Overview tab: sectors, countries, the top five holdings.
QWidget *buildOverviewSection(const EtfDetails &details, int width, QWidget *parent);
// The data footer ("ETF data updated on Dec 05, 2026."); none without a date.
QWidget *buildDataFooter(const EtfProfile &profile, QWidget *parent);

}  // namespace etf

// The performance card (chart by range, figures row), the profile card with
// "Add to Portfolio" and the strategy card. New candles or another range
// change it in place: the range chips move, the chart cross-fades (180 ms).
class EtfTopBento : public QWidget {
  Q_OBJECT
 public:
  EtfTopBento(const EtfDetailsState &state, EtfChartRange range, std::function<void(EtfChartRange)> onRange,
              std::function<void()> onAdd, int width, QWidget *parent = nullptr);
  void showState(const EtfDetailsState &state, EtfChartRange range);
  CrossFadeSlot *chartSlot() const { return chart_; }
  PillSegmentRow<EtfChartRange> *rangeChips() const { return chips_; }

 private:
  void showFigures(const EtfDetailsState &state);
  EtfChartRange range_;
  std::array<std::optional<QList<Candle>>, 3> candles_;
  int chartHeight_ = 240;
  PillSegmentRow<EtfChartRange> *chips_ = nullptr;
  CrossFadeSlot *chart_ = nullptr;
  QLabel *figures_[3] = {};
};

// The Holdings tab: a bar chart of the ten largest and the positions,
// largest first (sorted once per details), 20 until "Show all holdings".
class EtfHoldingsSection : public QWidget {
  Q_OBJECT
 public:
  EtfHoldingsSection(std::shared_ptr<const EtfDetails> details, QWidget *parent = nullptr);
  ~EtfHoldingsSection() override;
  void setShowAll(bool showAll);
  bool showAll() const { return showAll_; }
  int rowsShown() const;
  QPushButton *toggleButton() const { return toggle_; }
  RecordListView *list() const { return list_; }
  QLabel *unavailable() const { return unavailable_; }

 private:
  std::shared_ptr<const EtfDetails> details_;
  QList<EtfHolding> sorted_;
  std::unique_ptr<RecordListModel<EtfHolding>> model_;
  RecordListView *list_ = nullptr;
  QPushButton *toggle_ = nullptr;
  QLabel *unavailable_ = nullptr;
  bool showAll_ = false;
};

// The Exposure tab: four dimensions, the ten largest as bars, the top
// item and the rows, 12 until "Show all exposure rows".
class EtfExposureSection : public QWidget {
  Q_OBJECT
 public:
  EtfExposureSection(std::shared_ptr<const EtfDetails> details, etf::ExposureDimension dimension,
                     std::function<void(etf::ExposureDimension)> onDimension, QWidget *parent = nullptr);
  static constexpr int kExposureSwitchMs = 180;
  // Shows another dimension: the bar skeleton until 180 ms after the last
  // change, then its chart, cross-fading; "show all" stays as it is.
  void setDimension(etf::ExposureDimension dimension);
  etf::ExposureDimension dimension() const { return dimension_; }
  bool isSwitching() const { return switching_; }
  int rowsShown() const { return rowsShown_; }
  QPushButton *toggleButton() const { return toggle_; }
  CrossFadeSlot *chartSlot() const { return chart_; }

 private:
  void rebuild();
  void showChart(bool fade);
  std::shared_ptr<const EtfDetails> details_;
  etf::ExposureDimension dimension_;
  std::function<void(etf::ExposureDimension)> onDimension_;
  PillSegmentRow<etf::ExposureDimension> *tabs_ = nullptr;
  CrossFadeSlot *chart_ = nullptr;
  bool switching_ = false;
  int switchGeneration_ = 0;
  QWidget *body_ = nullptr;
  QPushButton *toggle_ = nullptr;
  bool showAll_ = false;
  int rowsShown_ = 0;
};

// The Overlap tab: score, shared exposure and the breakdown by dimension.
class EtfOverlapTab : public QWidget {
  Q_OBJECT
 public:
  EtfOverlapTab(const EtfPortfolioOverlap &overlap, QWidget *parent = nullptr);
  int cardsShown() const { return cardsShown_; }
  QPushButton *toggleButton() const { return toggle_; }
  void selectDimension(etf::ExposureDimension dimension);

 private:
  void rebuildBreakdown();
  EtfPortfolioOverlap overlap_;
  etf::ExposureDimension dimension_ = etf::ExposureDimension::companies;
  bool showAll_ = false;
  QWidget *breakdown_ = nullptr;
  QPushButton *toggle_ = nullptr;
  int cardsShown_ = 0;
};

}  // namespace tarvolo
