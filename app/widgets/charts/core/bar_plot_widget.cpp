/*
 * Draws a bar chart and finds the bar under the pointer. New items or a new config go through
 * computeScale, which sorts items into category bands and picks the value range. layoutFor then
 * fits the plot rectangle around the measured labels, and barRect turns both into pixels for
 * painting, value labels and readouts alike. Grid, labels and bars go through a layer keyed by
 * generation, animation progress and theme, while crosshair and tooltip are painted over it.
 * Geometry is current only after layoutFor, which runs on each paint and resize.
 */
#include "widgets/charts/core/bar_plot_widget.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_animator.h"
#include "widgets/charts/core/chart_tooltip.h"
#include "widgets/charts/core/scales.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolo::charts {

// The range handed to niceRange always contains zero, because bars grow from it: data 3..8 is
// fitted as 0..8 and data -5..-2 as -5..0. Non-finite ends count as 0. A fixed end replaces the
// fitted one even if it cuts data off; barRect clamps such bars.
BarValueRange barValueRange(double dataMin, double dataMax, std::optional<double> fixedMin,
                            std::optional<double> fixedMax, std::optional<double> tickInterval, int maxTicks) {
  BarValueRange r;
  double lo = std::min(0.0, std::isfinite(dataMin) ? dataMin : 0.0);
  double hi = std::max(0.0, std::isfinite(dataMax) ? dataMax : 0.0);
  if (lo == hi) hi = lo + 1;
  const NiceRange nice = niceRange(lo, hi, maxTicks);
  r.min = fixedMin.value_or(nice.min);
  r.max = fixedMax.value_or(nice.max);
  // Fixed ends may meet or cross: 5 and 5 become 5..6. The step is derived from this span, and
  // std::clamp in barRect needs its bounds in order.
  if (!(r.max > r.min)) r.max = r.min + 1;
  const double step = tickInterval && *tickInterval > 0 && std::isfinite(*tickInterval) ? *tickInterval
                                                                                          : niceStep(r.max - r.min, maxTicks);
  // Ticks at whole multiples of the step inside the range; a bounded count
  // keeps a tiny step from flooding the axis.
  const double first = std::ceil(r.min / step - 1e-9) * step;
  // Each tick is computed from first, not by repeated adding, so rounding errors do not pile up.
  // With a range of -3..5 and a step of 2, first is -2 and the ticks are -2, 0, 2 and 4.
  for (int i = 0; i < 200; ++i) {
    const double v = first + i * step;
    // The tolerance keeps a last tick that rounding has pushed just past the maximum.
    if (v > r.max + step * 1e-9) break;
    // Turns negative zero or a tiny rounding residue into plain 0 for the label.
    r.ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
  }
  return r;
}

// The animator is a child of this widget, so Qt deletes it along with the widget.
BarPlotWidget::BarPlotWidget(BarPlotConfig config, const style::BarChart &st, QWidget *parent)
    : QWidget(parent), config_(std::move(config)), st_(st), animator_(new ChartAnimator([this] { update(); }, this)) {
  // Moves must arrive with no button held, or hovering would show no readout.
  setMouseTracking(true);
}

BarPlotWidget::~BarPlotWidget() = default;

// Merging, the missing-category name and the fixed axis ends all affect bands or range, so the
// scale is rebuilt for the items already held. Raising generation_ changes the layer key, so a
// picture drawn with the old config no longer matches.
void BarPlotWidget::setConfig(BarPlotConfig config) {
  config_ = std::move(config);
  computeScale();
  ++generation_;
  update();
}

// Growth runs only when earlier items are replaced in a visible widget. hovered_ is reset because
// its index refers to the old items.
void BarPlotWidget::setItems(std::vector<BarPlotItem> items) {
  const bool hadData = !items_.empty();
  items_ = std::move(items);
  computeScale();
  ++generation_;
  hovered_ = -1;
  if (hadData && config_.animationMs > 0 && isVisible()) animator_->start(config_.animationMs);
  update();
}

// Keeps band_ parallel to items_. Items A, B, A give bands 0, 1, 0 when merging and 0, 1, 2
// otherwise. An item without a finite value still takes its band but leaves the range alone.
void BarPlotWidget::computeScale() {
  categories_.clear();
  band_.clear();
  double lo = 0, hi = 0;
  for (const BarPlotItem &item : items_) {
    const QString name = item.category.isEmpty() && !config_.missingCategory.isEmpty() ? config_.missingCategory : item.category;
    qsizetype b = config_.mergeCategories ? categories_.indexOf(name) : -1;
    if (b < 0) {
      categories_ << name;
      b = categories_.size() - 1;
    }
    band_.push_back(int(b));
    if (item.value && std::isfinite(*item.value)) {
      lo = std::min(lo, *item.value);
      hi = std::max(hi, *item.value);
    }
  }
  const BarValueRange r = barValueRange(lo, hi, config_.axisMin, config_.axisMax, config_.tickInterval,
                                        style::kChartAxis.maxValueTicks);
  vmin_ = r.min;
  vmax_ = r.max;
  ticks_ = r.ticks;
}

std::vector<double> BarPlotWidget::gridValues() const {
  std::vector<double> out;
  for (double v : ticks_) {
    if (!config_.gridFilter || config_.gridFilter(v)) out.push_back(v);
  }
  return out;
}

QString BarPlotWidget::format(double v) const { return config_.format ? config_.format(v) : formatCompact(v); }

QColor BarPlotWidget::categoryColor() const {
  return config_.categoryLabelColor.isValid() ? config_.categoryLabelColor : themeOf(this).scheme.onSurface.toQColor();
}

// Needs the categories and ticks from computeScale, since the margins are measured from their
// widest text.
void BarPlotWidget::layoutFor(QSize size) {
  const QString family = themeOf(this).fontFamily;
  const QFontMetricsF cfm(chartFont(family, config_.categoryLabelSize, config_.categoryLabelWeight));
  const QFontMetricsF tfm(chartFigureFont(family, config_.tickLabelSize, config_.tickLabelWeight));
  double left = 0, bottom = 0;
  if (config_.transposed) {
    for (const QString &c : categories_) left = std::max(left, cfm.horizontalAdvance(c));
    left += config_.categoryLabelGap + config_.categoryLabelShift;
    bottom = tfm.height() + config_.categoryLabelGap;
  } else {
    for (double v : ticks_) {
      const QString label = config_.tickLabel ? config_.tickLabel(v) : format(v);
      left = std::max(left, tfm.horizontalAdvance(label));
    }
    left += config_.categoryLabelGap;
    bottom = cfm.height() + config_.categoryLabelGap;
  }
  // A reserved size replaces the measured one even when the labels need more.
  if (config_.reservedLeft > 0) left = config_.reservedLeft;
  if (config_.reservedBottom > 0) bottom = config_.reservedBottom;
  const double top = st_.plotPadding.top;
  double right = st_.plotPadding.right;
  if (config_.valueLabels && config_.transposed) {
    double widest = 0;
    for (const BarPlotItem &i : items_) widest = std::max(widest, tfm.horizontalAdvance(format(i.value.value_or(0))));
    right = std::max(right, widest + config_.valueLabelShift + 4);
  }
  // Width and height stay at least 1 pixel, so barAt can divide by them in a tiny widget.
  plot_ = QRectF(QPointF(left, top), QPointF(std::max(left + 1, size.width() - right), std::max(top + 1, size.height() - bottom)));
}

QRectF BarPlotWidget::valueLabelRect(int index, QSizeF text) const {
  const QRectF r = barRect(index);
  if (r.isNull()) return {};
  const double w = text.width(), h = text.height();
  const bool negative = items_[std::size_t(index)].value.value_or(0) < 0;
  // Outside the bar's end; a negative lying bar's label that would run into
  // the category labels goes to the zero side instead.
  if (config_.transposed) {
    double x = negative ? r.left() - w - 2 : r.right() + 2;
    // With the plot starting at x 40, a negative bar from 50 to 90, a 20-pixel label and no shift,
    // x would be 28, so the label moves to 92.
    if (negative && x + config_.valueLabelShift < plot_.left()) x = r.right() + 2;
    return QRectF(x + config_.valueLabelShift, r.center().y() - h / 2, w + 1, h);
  }
  const double y = negative ? r.bottom() + 2 : r.top() - h - 2;
  return QRectF(r.center().x() - w / 2 + config_.valueLabelShift, y, w + 1, h);
}

// Returns a null rectangle for a bad index, a gap or a non-finite value, and callers test for that
// with isNull. A value of 0 gives a bar with thickness but no length, which is not null, so its
// label is still drawn.
QRectF BarPlotWidget::barRect(int index) const {
  if (index < 0 || std::size_t(index) >= items_.size() || categories_.isEmpty()) return {};
  const BarPlotItem &item = items_[std::size_t(index)];
  if (!item.value || !std::isfinite(*item.value)) return {};
  const int n = int(categories_.size());
  const double extent = config_.transposed ? plot_.height() : plot_.width();
  const double band = extent / n;
  // Ten categories over 400 pixels give bands of 40 and, at a share of 0.7, bars of 28. A fixed
  // thickness is cut to the band, so a bar cannot reach into its neighbour's.
  const double thick = std::min(band, config_.barPixels.value_or(band * config_.bandShare));
  const double centre = (config_.transposed ? plot_.top() : plot_.left()) + band * (band_[std::size_t(index)] + 0.5);
  const double progress = animator_->progress();
  // Scaling comes before clamping, so a value of 200 on an axis ending at 100 reaches full length
  // at half progress.
  const double v = std::clamp(*item.value * progress, vmin_, vmax_);
  // Bars start at the nearer axis end when zero lies outside: on an axis of 20..100 they start at
  // 20.
  const double zero = std::clamp(0.0, vmin_, vmax_);
  if (config_.transposed) {
    const LinearScale xs(vmin_, vmax_, plot_.left(), plot_.right());
    const double a = xs.map(zero), b = xs.map(v);
    return QRectF(QPointF(std::min(a, b), centre - thick / 2), QPointF(std::max(a, b), centre + thick / 2));
  }
  // Screen y grows downwards, so the axis minimum maps to the bottom edge.
  const LinearScale ys(vmin_, vmax_, plot_.bottom(), plot_.top());
  const double a = ys.map(zero), b = ys.map(v);
  return QRectF(QPointF(centre - thick / 2, std::min(a, b)), QPointF(centre + thick / 2, std::max(a, b)));
}

// Does no bounds check; paintOverlay validates the index before calling.
int BarPlotWidget::bandOf(int index) const { return band_[std::size_t(index)]; }

// Tests whole bands, not drawn bars, so a short bar or a gap is hit anywhere across its band. In a
// plot 200 pixels wide with 4 upright bands, an offset of 130 gives 2.6 and so band 2.
int BarPlotWidget::barAt(QPointF pos) const {
  if (categories_.isEmpty() || !plot_.contains(pos)) return -1;
  const int n = int(categories_.size());
  const double t = config_.transposed ? (pos.y() - plot_.top()) / plot_.height() : (pos.x() - plot_.left()) / plot_.width();
  const int band = std::clamp(int(t * n), 0, n - 1);
  // Searching backwards returns the last item of a merged band, which is the one painted on top.
  for (int i = int(items_.size()) - 1; i >= 0; --i) {
    if (band_[std::size_t(i)] == band) return i;
  }
  return -1;
}

// The result may be reused from the layer, so whatever this reads must be covered by generation_
// or the layer key. Hover state therefore belongs in paintOverlay.
void BarPlotWidget::paintStatic(QPainter &p) {
  const AppTheme &theme = themeOf(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QFont catFont = chartFont(theme.fontFamily, config_.categoryLabelSize, config_.categoryLabelWeight);
  const QFont tickFont = chartFigureFont(theme.fontFamily, config_.tickLabelSize, config_.tickLabelWeight);
  const QColor catColor = categoryColor();
  const QColor tickColor = config_.tickLabelColor.isValid() ? config_.tickLabelColor : catColor;

  // Value grid and tick labels.
  std::vector<double> gridPos;
  std::vector<AxisTick> tickLabels;
  const LinearScale vs = config_.transposed ? LinearScale(vmin_, vmax_, plot_.left(), plot_.right())
                                            : LinearScale(vmin_, vmax_, plot_.bottom(), plot_.top());
  // The half pixel centres a one-pixel line on a pixel row or column; on a whole coordinate
  // antialiasing would spread it over two.
  for (double v : gridValues()) gridPos.push_back(std::round(vs.map(v)) + 0.5);
  for (double v : ticks_) tickLabels.push_back({vs.map(v), config_.tickLabel ? config_.tickLabel(v) : format(v)});
  if (config_.gridColor.isValid())
    paintGridLines(p, plot_, gridPos, !config_.transposed, config_.gridColor, style::kChartAxis.gridWidth, config_.gridDash);
  paintTickLabels(p, plot_, config_.transposed ? AxisSide::bottom : AxisSide::left, tickLabels, tickFont, tickColor,
                  config_.categoryLabelGap);

  // Category labels.
  p.setFont(catFont);
  p.setPen(catColor);
  const QFontMetricsF cfm(catFont);
  const int n = int(categories_.size());
  // Upright bars: when the labels are wider than their bands, every second
  // (third, ...) label is shown, so that neighbours never run together.
  int step = 1;
  if (!config_.transposed && n > 0) {
    double widest = 0;
    for (const QString &label : categories_) widest = std::max(widest, cfm.horizontalAdvance(label));
    const double band = plot_.width() / n;
    // Labels up to 50 pixels wide with a spacing of 6 in bands of 20 give ceil(2.8) = 3, so labels
    // 0, 3, 6 and so on are drawn. The cap at n keeps step within the category count.
    if (band > 0) step = std::clamp(int(std::ceil((widest + config_.categoryLabelSpacing) / band)), 1, n);
  }
  for (int b = 0; b < n; ++b) {
    if (b % step != 0) continue;
    const QString &label = categories_[b];
    if (config_.transposed) {
      const double band = plot_.height() / n;
      const QRectF r(0, plot_.top() + b * band, plot_.left() - config_.categoryLabelShift, band);
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, label);
    } else {
      const double band = plot_.width() / n;
      const QRectF r(plot_.left() + b * band - config_.categoryLabelShift, plot_.bottom() + config_.categoryLabelGap,
                     band, cfm.height());
      // A shown label may use the width of the skipped bands beside it. Text is shortened only
      // when step was capped at n and the widest label still does not fit.
      const double room = std::max(0.0, band * step - config_.categoryLabelSpacing);
      const QRectF wide(r.center().x() - room / 2, r.top(), room, r.height());
      p.drawText(wide, Qt::AlignHCenter | Qt::AlignTop, cfm.elidedText(label, Qt::ElideRight, room));
    }
  }

  // Bars.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < int(items_.size()); ++i) {
    const QRectF r = barRect(i);
    if (r.isNull() || (r.width() <= 0 && r.height() <= 0)) continue;
    if (config_.fill == BarPlotConfig::Fill::gradient) {
      // The gradient spans each bar's own rectangle, so short and long bars both show its full run
      // of colours.
      QLinearGradient g(r.topLeft(), r.bottomRight());
      for (std::size_t k = 0; k < config_.gradient.count; ++k)
        g.setColorAt(config_.gradient.stops[k], config_.gradient.colors[k].toQColor());
      p.setBrush(g);
    } else {
      // Colours follow the item index, not the band, so merged bars in one band can differ.
      const QColor c = config_.palette.empty() ? QColor(Qt::gray) : config_.palette[std::size_t(i) % config_.palette.size()];
      p.setBrush(c);
    }
    // Capped at half the shorter side: a bar 28 wide and 6 high with a radius of 8 is drawn with
    // 3.
    const double radius = std::min({config_.radius, r.width() / 2, r.height() / 2});
    if (radius > 0) p.drawRoundedRect(r, radius, radius);
    else p.drawRect(r);
  }
  if (config_.valueLabels) {
    const QFont vf = chartFigureFont(theme.fontFamily, config_.valueLabelSize);
    const QFontMetricsF vfm(vf);
    p.setFont(vf);
    p.setPen(config_.valueLabelColor);
    for (int i = 0; i < int(items_.size()); ++i) {
      const QRectF r = barRect(i);
      if (r.isNull()) continue;
      const QString text = config_.valueLabelText ? config_.valueLabelText(i) : format(items_[std::size_t(i)].value.value_or(0));
      double w = vfm.horizontalAdvance(text);
      double h = vfm.height();
      if (config_.valueLabelText) {
        // Custom text may hold line breaks, which horizontalAdvance does not lay out, so it is
        // measured as a block in a box large enough not to constrain it.
        const QRectF box = vfm.boundingRect(QRectF(0, 0, 1e4, 1e4), Qt::AlignCenter, text);
        w = box.width();
        h = box.height();
      }
      const QRectF lr = valueLabelRect(i, QSizeF(w, h));
      p.drawText(lr, Qt::AlignCenter, text);
    }
  }
}

void BarPlotWidget::paintOverlay(QPainter &p) {
  if (hovered_ < 0 || std::size_t(hovered_) >= items_.size()) return;
  const AppTheme &theme = themeOf(this);
  const style::ChartTooltip &tip = style::kChartTooltip;
  const BarPlotItem &item = items_[std::size_t(hovered_)];
  const QRectF bar = barRect(hovered_);
  const int n = int(categories_.size());
  const double band = (config_.transposed ? plot_.height() : plot_.width()) / std::max(1, n);
  // The same band centre as in barRect, computed here because a gap has no rectangle to take it
  // from.
  const double centre = (config_.transposed ? plot_.top() : plot_.left()) + band * (bandOf(hovered_) + 0.5);
  if (config_.crosshair || config_.readout == BarPlotConfig::Readout::trackball) {
    p.save();
    p.setPen(QPen(tip.crosshair.toQColor(), tip.crosshairWidth));
    if (config_.transposed && config_.readout != BarPlotConfig::Readout::trackball)
      p.drawLine(QPointF(plot_.left(), centre), QPointF(plot_.right(), centre));
    else if (config_.transposed)
      p.drawLine(QPointF(bar.isNull() ? plot_.left() : bar.right(), plot_.top()),
                 QPointF(bar.isNull() ? plot_.left() : bar.right(), plot_.bottom()));
    else
      p.drawLine(QPointF(centre, plot_.top()), QPointF(centre, plot_.bottom()));
    p.restore();
  }
  const QString name = item.category.isEmpty() && !config_.missingCategory.isEmpty() ? config_.missingCategory : item.category;
  const QString value = item.value ? format(*item.value) : QString();
  QStringList lines;
  style::ChartTooltip st = tip;
  QPointF anchor = bar.isNull() ? QPointF(centre, plot_.center().y()) : bar.center();
  switch (config_.readout) {
    // The crosshair is already drawn by now, so it can appear without any text.
    case BarPlotConfig::Readout::none: return;
    case BarPlotConfig::Readout::nameValue:
      lines << QStringLiteral("name: ") + name << QStringLiteral("value: ") + value;
      // This readout stays at a corner of the plot instead of following the bar.
      anchor = config_.transposed ? QPointF(plot_.right() - 1, plot_.top()) : QPointF(plot_.left(), plot_.top());
      break;
    case BarPlotConfig::Readout::trackball:
      lines << name + QStringLiteral(" : ") + value;
      break;
    case BarPlotConfig::Readout::painterTooltip: {
      st.padding = st_.tooltipPadding;
      const QFont nameFont = chartFont(theme.fontFamily, tip.textSize, QFont::Bold);
      const QFont valueFont = chartFont(theme.fontFamily, st_.tooltipValueSize, QFont::Medium);
      const QFontMetricsF nfm(nameFont), vfm(valueFont);
      // The width limit applies to the text without padding; a longer name is elided to it below.
      const double w = std::min(st_.tooltipMaxWidth, std::max(nfm.horizontalAdvance(name), vfm.horizontalAdvance(value)));
      const QSizeF size(w + st.padding.horizontal(), nfm.height() + vfm.height() + st.padding.vertical());
      QRectF box(QPointF(bar.center().x() - size.width() / 2, bar.top() - st_.tooltipMargin - size.height()), size);
      if (box.top() < 0) box.moveTop(0);
      p.save();
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
      p.setBrush(st.background.toQColor());
      p.drawRoundedRect(box, st.radius, st.radius);
      p.setFont(nameFont);
      p.setPen(st.text.toQColor());
      p.drawText(QRectF(box.left(), box.top() + st.padding.top, box.width(), nfm.height()), Qt::AlignCenter,
                 nfm.elidedText(name, Qt::ElideRight, w));
      p.setFont(valueFont);
      p.setPen(st_.tooltipValue.toQColor());
      p.drawText(QRectF(box.left(), box.top() + st.padding.top + nfm.height(), box.width(), vfm.height()), Qt::AlignCenter,
                 value);
      p.restore();
      // This readout has painted its own box in two fonts, so the shared tooltip code below is
      // skipped.
      return;
    }
  }
  const QFont font = chartFont(theme.fontFamily, tip.textSize);
  const QRectF box = tooltipRect(tooltipSize(lines, font, st), anchor, QRectF(rect()), tip.offset);
  paintTooltip(p, box, lines, font, st);
}

// Paints straight into the given painter, without the layer. It sets plot_ for the given size,
// which stays in force until the next layoutFor.
void BarPlotWidget::paintChart(QPainter &p, QSize size) {
  layoutFor(size);
  paintStatic(p);
  paintOverlay(p);
}

// Layout comes first because setItems and setConfig change the labels without updating plot_.
// Hover is not part of the key, so moving the pointer repaints only the overlay over a matching
// layer.
void BarPlotWidget::paintEvent(QPaintEvent *) {
  layoutFor(size());
  QPainter p(this);
  const LayerKey key{generation_, animator_->progress(), &themeOf(this)};
  p.drawImage(QPointF(0, 0), layer_.get(key, size(), devicePixelRatioF(), [this](QPainter &lp) { paintStatic(lp); }));
  paintOverlay(p);
}

void BarPlotWidget::resizeEvent(QResizeEvent *) { layoutFor(size()); }

// Repaints only when the item changes; a position outside the plot gives -1 and hides the readout.
void BarPlotWidget::hoverAt(QPointF pos) {
  const int at = barAt(pos);
  if (at != hovered_) {
    hovered_ = at;
    update();
  }
}

void BarPlotWidget::mouseMoveEvent(QMouseEvent *e) {
  if (!config_.readoutOnTap) hoverAt(e->position());
  e->accept();
}

void BarPlotWidget::mouseReleaseEvent(QMouseEvent *e) {
  if (config_.readoutOnTap) hoverAt(e->position());
  e->accept();
}

// A readout opened by tap stays when the pointer leaves; a later tap moves or clears it.
void BarPlotWidget::leaveEvent(QEvent *) {
  if (!config_.readoutOnTap) {
    hovered_ = -1;
    update();
  }
}

void BarPlotWidget::finishAnimation() { animator_->finish(); }

}  // namespace tarvolo::charts
