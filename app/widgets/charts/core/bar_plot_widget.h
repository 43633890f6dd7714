#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/core/layer_cache.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tarvolo::charts {

class ChartAnimator;

// One bar: its category and value (absent: a gap).
struct BarPlotItem {
  QString category;
  std::optional<double> value;
};

// The look and behaviour of a bar plot; the three bar chart engines are three
// values of this.
struct BarPlotConfig {
  enum class Fill { gradient, palette };
  enum class Readout { none, nameValue, painterTooltip, trackball };

  bool transposed = false;         // bars across, categories down the side
  bool mergeCategories = false;    // bars of the same category share one band
  std::optional<double> barPixels; // bar thickness in pixels
  double bandShare = 0.7;          // otherwise this share of the band
  double radius = 0;
  Fill fill = Fill::palette;
  style::LinearGradient gradient;
  std::vector<QColor> palette;     // by bar position, cycling
  std::optional<double> axisMin;   // fixed ends of the value axis
  std::optional<double> axisMax;
  std::optional<double> tickInterval;            // value labels every this many units
  std::function<bool(double)> gridFilter;        // which tick values get a grid line
  std::function<QString(double)> tickLabel;      // value tick text
  QColor gridColor;
  double gridDash = 0;
  bool valueLabels = false;        // each bar's value at its end
  std::function<QString(int index)> valueLabelText;  // that label's text (may hold line breaks); empty: the value
  QColor valueLabelColor;
  double valueLabelSize = 10;
  double valueLabelShift = 0;      // along x
  QColor categoryLabelColor;       // invalid: the theme's on-surface colour
  double categoryLabelSize = 10;
  int categoryLabelWeight = 400;
  double categoryLabelShift = 0;   // to the left
  double categoryLabelGap = 4;
  double categoryLabelSpacing = 6; // at least this much between neighbouring labels
  QColor tickLabelColor;           // invalid: the category label colour
  double tickLabelSize = 10;
  int tickLabelWeight = 400;
  double reservedLeft = 0;         // fixed title areas (0: measured)
  double reservedBottom = 0;
  QString missingCategory;         // label of a category without a name
  Readout readout = Readout::nameValue;
  bool readoutOnTap = false;
  bool crosshair = false;          // a line along the category dimension
  NumberFormat format;
  int animationMs = 0;             // data changes grow the bars over this time
};

// The plotting core's bar chart: a category band scale and a linear value
// scale, dashed grid, rounded bars with a gradient or palette, labels, hover
// and tap readouts with a crosshair, growth animation and a cached layer.
class BarPlotWidget : public QWidget {
  Q_OBJECT
 public:
  BarPlotWidget(BarPlotConfig config, const style::BarChart &st = style::kBarChart, QWidget *parent = nullptr);
  ~BarPlotWidget() override;

  void setItems(std::vector<BarPlotItem> items);
  void setConfig(BarPlotConfig config);
  const BarPlotConfig &config() const { return config_; }
  const std::vector<BarPlotItem> &items() const { return items_; }

  // Layout results.
  QRectF plotRect() const { return plot_; }
  double valueAxisMin() const { return vmin_; }
  double valueAxisMax() const { return vmax_; }
  const std::vector<double> &valueTicks() const { return ticks_; }
  std::vector<double> gridValues() const;
  QStringList categories() const { return categories_; }
  QRectF barRect(int index) const;
  // Where bar `index`'s value label of `text` size is drawn.
  QRectF valueLabelRect(int index, QSizeF text) const;
  int barAt(QPointF pos) const;
  int hovered() const { return hovered_; }
  void hoverAt(QPointF pos);

  void paintChart(QPainter &p, QSize size);
  void finishAnimation();

  QSize sizeHint() const override { return {400, 300}; }
  QSize minimumSizeHint() const override { return {60, 60}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  struct LayerKey {
    quint64 generation = 0;
    double progress = 1;
    const void *theme = nullptr;
    bool operator==(const LayerKey &) const = default;
  };

  void computeScale();
  void layoutFor(QSize size);
  int bandOf(int index) const;
  void paintStatic(QPainter &p);
  void paintOverlay(QPainter &p);
  QString format(double v) const;
  QColor categoryColor() const;

  BarPlotConfig config_;
  style::BarChart st_;
  std::vector<BarPlotItem> items_;
  QStringList categories_;
  std::vector<int> band_;  // band of each item
  double vmin_ = 0, vmax_ = 1;
  std::vector<double> ticks_;
  QRectF plot_;
  int hovered_ = -1;
  quint64 generation_ = 0;
  LayerCache<LayerKey> layer_;
  ChartAnimator *animator_;
};

// The value range of a bar plot: fixed ends where given, otherwise whole
// ticks around the data and 0 (0..1 when every value is 0).
struct BarValueRange {
  double min = 0;
  double max = 1;
  std::vector<double> ticks;
};
BarValueRange barValueRange(double dataMin, double dataMax, std::optional<double> fixedMin,
                            std::optional<double> fixedMax, std::optional<double> tickInterval, int maxTicks);

}  // namespace tarvolo::charts
