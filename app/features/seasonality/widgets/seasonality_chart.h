#pragma once

#include "features/seasonality/widgets/seasonality_chart_data.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace tarvolo {

namespace charts {
class BarPlotWidget;
class LinePlotWidget;
}  // namespace charts
class SeasonalityLegend;

enum class SeasonalityView { bars, lines };

// One ticker's seasonality in a card: the average move of each month (bars)
// or one path per year with their average (lines), and the toggle between
// them below. The series are computed once per ticker, data and period; a
// toggle only switches the view.
class SeasonalityChart : public QWidget {
  Q_OBJECT
 public:
  SeasonalityChart(int height, QWidget *parent = nullptr);

  // A new ticker returns the view to bars.
  void setInputs(const QString &ticker, const YearlyPaths &paths, const DailyCloses &closes, const QString &period,
                 int currentYear);
  void setView(SeasonalityView view);

  SeasonalityView view() const { return view_; }
  const SeasonalityChartData &data() const { return data_; }
  bool showsEmpty() const;
  int computations() const { return computations_; }
  charts::BarPlotWidget *bars() const { return bars_; }
  charts::LinePlotWidget *lines() const { return lines_; }
  // Below the lines, wrapping at the card's width.
  SeasonalityLegend *legend() const { return legend_; }
  QWidget *toggle() const { return toggle_; }

 private:
  void showData();

  int height_;
  QString ticker_;
  QString period_;
  int year_ = 0;
  YearlyPaths paths_;
  DailyCloses closes_;
  bool hasInputs_ = false;
  SeasonalityChartData data_;
  int computations_ = 0;
  SeasonalityView view_ = SeasonalityView::bars;
  QWidget *card_ = nullptr;
  QStackedLayout *stack_ = nullptr;
  QLabel *empty_ = nullptr;
  charts::BarPlotWidget *bars_ = nullptr;
  QWidget *linesPage_ = nullptr;
  charts::LinePlotWidget *lines_ = nullptr;
  SeasonalityLegend *legend_ = nullptr;
  PillSegmentRow<int> *toggle_ = nullptr;
};

// The period selector: "3 Years", "5 Years", "10 Years", "All Time".
using SeasonalityPeriodSelector = PillSegmentRow<QString>;
SeasonalityPeriodSelector *makeSeasonalityPeriodSelector(const QString &selected, std::function<void(const QString &)> onChanged,
                                                         QWidget *parent);

}  // namespace tarvolo
