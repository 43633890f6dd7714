#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/layer_cache.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tarvolo::charts {

class ChartAnimator;

// One slice: its size (0 or below draws nothing), colour and label text.
struct PieSegment {
  QString name;
  double value = 0;
  QColor color;
  QString label;  // empty: no label
};

// Start angle and sweep of each slice in degrees, clockwise from 12 o'clock,
// in order; slices of 0, below 0 or not-a-number sweep 0.
struct SliceSpan {
  double start = 0;
  double sweep = 0;
};
std::vector<SliceSpan> pieSliceSpans(const std::vector<double> &values);
// The slice under `pos` for a ring between the two radii around `centre`, or -1.
int pieSliceAt(const std::vector<SliceSpan> &spans, QPointF centre, double inner, double outer, QPointF pos);

// The look and behaviour of a pie plot; the pie engines are values of this.
struct PiePlotConfig {
  enum class Labels { none, inside, outside };
  // Radii: fixed pixels, or shares of half the smaller side (outer) and of
  // the outer radius (inner).
  std::optional<double> outerPixels;
  double outerShare = 0.9;
  std::optional<double> touchedOuterPixels;  // the touched slice's radius
  std::optional<double> innerPixels;
  double innerShare = 0;
  Labels labels = Labels::inside;
  double labelSize = 12;
  double touchedLabelSize = 12;
  int labelWeight = 400;
  QColor labelColor;                // invalid: the slice's colour
  bool labelOnSurface = false;      // the theme's on-surface colour
  double labelShadowBlur = 0;       // black shadow behind inside labels
  double outsideGap = 8;
  bool touchOnHover = false;        // hover and press report the slice under the pointer
  int animationMs = 0;              // radius changes animate over this time
};

// Where one slice's label is drawn: the text as shown (elided when wider than
// the plot), its box and its font.
struct PieLabelPlacement {
  int slice = -1;
  QString text;
  QRectF box;
  QFont font;
};

// The plotting core's pie and doughnut: slice geometry, labels inside or
// outside, hit testing of the slice under the pointer, an enlarged touched
// slice with animation, and a cached layer.
class PiePlotWidget : public QWidget {
  Q_OBJECT
 public:
  PiePlotWidget(PiePlotConfig config, QWidget *parent = nullptr);
  ~PiePlotWidget() override;

  void setSlices(std::vector<PieSegment> slices);
  const std::vector<PieSegment> &slices() const { return slices_; }
  void setConfig(PiePlotConfig config);
  const PiePlotConfig &config() const { return config_; }
  void setTouchedIndex(int index);
  int touchedIndex() const { return touched_; }
  // Called with the slice under the pointer, or -1 when it leaves the pie.
  void setOnTouch(std::function<void(int)> onTouch) { onTouch_ = std::move(onTouch); }

  QPointF centre() const;
  double outerRadius(int index = -1) const;
  double innerRadius() const;
  int sliceAt(QPointF pos) const;
  // The labels for a plot of `size`: every box lies inside the plot and no two
  // overlap; a label with no free place left is not drawn.
  std::vector<PieLabelPlacement> labelLayout(QSize size) const;

  void paintChart(QPainter &p, QSize size);
  void finishAnimation();

  QSize sizeHint() const override { return {240, 200}; }
  QSize minimumSizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  struct LayerKey {
    quint64 generation = 0;
    int touched = -1;
    double progress = 1;
    QSize size;
    const void *theme = nullptr;
    bool operator==(const LayerKey &) const = default;
  };

  void paintStatic(QPainter &p, QSize size);
  double baseOuter(QSize size) const;

  PiePlotConfig config_;
  std::vector<PieSegment> slices_;
  std::vector<SliceSpan> spans_;
  int touched_ = -1;
  int previousTouched_ = -1;
  std::function<void(int)> onTouch_;
  quint64 generation_ = 0;
  QSize paintSize_;
  LayerCache<LayerKey> layer_;
  ChartAnimator *animator_;
};

}  // namespace tarvolo::charts
