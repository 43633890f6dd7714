#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/line/grammar_line_chart.h"
#include "widgets/charts/line/line_point.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace tarvolo {

class ChartLabelsRow;
class CustomLineGraphCubit;
class PainterLineChart;
class SeriesLineChart;
class ZoomControls;
class ZoomStateManager;

// The line chart of the app: named series of dated values drawn by one of
// three engines (0 grammar, 1 painter, 2 series; any other shows nothing),
// with its own state holder for the sorted points and the hidden series, and
// its zoom state.
class CustomLineGraphWidget : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    LinePoints data;
    bool enableZoom = false;
    int engine = 0;
    bool hideArea = false;
    bool showPoints = false;
    bool labelsOnTop = false;
    bool showLabels = false;
    std::vector<QColor> colors;  // empty: the app's graph colours
    GrammarLineChart::DateLabelFormatter dateLabelFormatter;
    std::optional<double> height;  // grammar engine; absent: 300
  };

  explicit CustomLineGraphWidget(Options options, const style::LineChart &st = style::kLineChart,
                                 QWidget *parent = nullptr);
  ~CustomLineGraphWidget() override;

  // A rebuild with new fields: new points (by name, date and value) go to the
  // state holder and reset the zoom; other fields only change the view.
  void setOptions(Options options);
  const Options &options() const { return options_; }

  CustomLineGraphCubit *cubit() const { return cubit_; }
  ZoomStateManager *zoomState() const { return zoom_; }

  // The engine view on show (null for an unknown engine).
  GrammarLineChart *grammarChart() const { return grammar_; }
  PainterLineChart *painterChart() const { return painter_; }
  SeriesLineChart *seriesChart() const { return series_; }
  ChartLabelsRow *labelsRow() const { return labels_; }
  ZoomControls *zoomControls() const { return zoomControls_; }

  // The resolved colours and the colours of the visible series.
  std::vector<QColor> resolvedColors() const;
  std::vector<QColor> visibleColors() const;

  // Whether two point lists count as the same data (same length, and equal
  // name, date and value at every position).
  static bool sameData(const LinePoints &a, const LinePoints &b);

 private:
  void rebuild();
  void clearEngine();

  Options options_;
  style::LineChart st_;
  CustomLineGraphCubit *cubit_;
  ZoomStateManager *zoom_;
  int zoomListener_ = 0;
  QVBoxLayout *layout_;
  ChartLabelsRow *labels_ = nullptr;
  ZoomControls *zoomControls_ = nullptr;
  GrammarLineChart *grammar_ = nullptr;
  PainterLineChart *painter_ = nullptr;
  SeriesLineChart *series_ = nullptr;
  int builtEngine_ = -100;
};

}  // namespace tarvolo
