/*
 * Draws candles in a price pane above a volume pane and an RSI pane, with dragging to scroll and
 * the wheel to zoom. New data recomputes the indicators; layoutFor() then places the panes,
 * visibleRange() picks the candles and the visible prices set the vertical scale. The costly part
 * of the picture is kept as an image and the crosshair and tooltip are painted over it. Geometry
 * methods read the pane rectangles, so layoutFor() must have run for the current size.
 */
#include "widgets/charts/candles/candlestick_engine_view.h"

#include "themes/theme_context.h"
#include "utils/logging/logger.h"
#include "widgets/charts/candles/candle_indicators.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_gestures.h"
#include "widgets/charts/core/chart_tooltip.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/core/scales.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo {

namespace {

constexpr double kDragThreshold = 4;

}  // namespace

CandlestickEngineView::CandlestickEngineView(const std::vector<Candle> &candles, const style::CandleChart &st,
                                             QWidget *parent)
    : QWidget(parent), st_(st), candleWidth_(st.candleWidth) {
  setObjectName(QStringLiteral("candlestick-chart"));
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // a click takes the wheel for zooming (wheelZoomsChart)
  setCandles(candles);
}

// Takes the day in the local time zone and pads it to two digits, as in "Mar 05, 2024".
QString CandlestickEngineView::dateLabel(qint64 ms) {
  // The month's short English name, whatever the desktop's language: the other
  // date texts of the charts are English too.
  const QDate d = QDateTime::fromMSecsSinceEpoch(ms).date();
  return QStringLiteral("%1 %2, %3")
      .arg(QLocale(QLocale::English, QLocale::UnitedStates).monthName(d.month(), QLocale::ShortFormat))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.year(), 4, 10, QLatin1Char('0'));
}

void CandlestickEngineView::setCandles(const std::vector<Candle> &candles) { setChartCandles(toChartCandles(candles)); }

void CandlestickEngineView::setHighlight(std::optional<std::pair<qint64, qint64>> period) {
  highlight_ = period;
  // The band is part of the cached picture, so the generation must change or the old band would
  // stay on screen.
  ++generation_;
  update();
}

void CandlestickEngineView::setChartCandles(std::vector<ChartCandle> candles) {
  candles_ = std::move(candles);
  std::vector<double> closes;
  closes.reserve(candles_.size());
  for (const ChartCandle &c : candles_) closes.push_back(c.close);
  // Indicators cover the full list, not just the visible part, so scrolling does not alter them
  // and index i fits candles_[i] when painting.
  for (std::size_t k = 0; k < ma_.size(); ++k) ma_[k] = tarvolo::movingAverage(closes, st_.movingAveragePeriods[k]);
  rsi_ = relativeStrengthIndex(closes, st_.rsiPeriod);
  // New data returns to the newest candle, and the hover index is dropped because it refers to the
  // old list. The zoom is kept.
  scroll_ = 0;
  hovered_ = -1;
  ++generation_;
  update();
}

// Stacks the panes from the top with a gap between them, leaving strips at the right and bottom
// for the axes.
void CandlestickEngineView::layoutFor(QSize size) {
  const QRectF r(QPointF(0, 0), QSizeF(size));
  const double right = r.right() - st_.priceAxisWidth;
  const double bottom = r.bottom() - st_.timeAxisHeight;
  const double top = r.top() + st_.topPadding;
  const double h = std::max(0.0, bottom - top - 2 * st_.paneGap);
  const double mainH = h * st_.mainShare, volH = h * st_.volumeShare;
  main_ = QRectF(QPointF(r.left(), top), QPointF(right, top + mainH));
  volume_ = QRectF(QPointF(r.left(), main_.bottom() + st_.paneGap), QPointF(right, main_.bottom() + st_.paneGap + volH));
  // The last pane takes whatever height is left above the time axis instead of a share of its own.
  secondary_ = QRectF(QPointF(r.left(), volume_.bottom() + st_.paneGap), QPointF(right, bottom));
  timeAxis_ = QRectF(QPointF(r.left(), bottom), QPointF(right, r.bottom()));
  // Comes last because the scroll limit depends on the new pane width.
  clampScroll();
}

// The candle fills the slot except for the gap share: width 8 with a ratio of 0.2 gives a slot of
// 10.
double CandlestickEngineView::slot() const { return candleWidth_ / (1 - st_.candleGapRatio); }

// Centre of a candle, counted back from the right edge. With the edge at 500, slots of 10 and no
// scroll, the newest of 100 candles sits at 495 and the one before at 485. A positive scroll moves
// them right and brings in older ones.
double CandlestickEngineView::candleX(int index) const {
  const int n = int(candles_.size());
  const double rightEdge = main_.right() - st_.frontPadding;
  return rightEdge - (n - 1 - index) * slot() - slot() / 2 + scroll_;
}

// Inverse of candleX(): with the edge at 500 and slots of 10, x = 495 gives fromEnd 0, the newest
// candle. A point in the front padding can give a negative fromEnd, hence an index past the end
// and the result -1.
int CandlestickEngineView::candleAt(double x) const {
  if (candles_.empty()) return -1;
  const double rightEdge = main_.right() - st_.frontPadding;
  const int n = int(candles_.size());
  const int fromEnd = int(std::floor((rightEdge + scroll_ - x) / slot()));
  const int i = n - 1 - fromEnd;
  return i >= 0 && i < n ? i : -1;
}

std::pair<int, int> CandlestickEngineView::visibleRange() const {
  // A last index below the first makes the callers' loops run zero times.
  if (candles_.empty()) return {0, -1};
  const int n = int(candles_.size());
  int first = n, last = -1;
  // Candles are evenly spaced: solve for the ends instead of scanning.
  const double rightEdge = main_.right() - st_.frontPadding;
  // One extra slot on each side keeps partly visible candles in. For 200 candles, slots of 10, a
  // pane from 0 to 520, the edge at 500 and a scroll of 100, this gives 7 and 61, so candles 138
  // to 192; those lying inside are 140 to 191.
  const int lastFromEnd = int(std::floor((rightEdge + scroll_ - main_.right() - slot()) / slot()));
  const int firstFromEnd = int(std::ceil((rightEdge + scroll_ - main_.left() + slot()) / slot()));
  last = std::clamp(n - 1 - std::max(0, lastFromEnd), 0, n - 1);
  first = std::clamp(n - 1 - firstFromEnd, 0, n - 1);
  return {first, last};
}

void CandlestickEngineView::clampScroll() {
  const double span = std::max(0.0, main_.right() - st_.frontPadding - main_.left());
  // Scrolling stops when the oldest candle reaches the left edge: 200 slots of 10 over a span of
  // 500 allow 1500. When all candles fit, the limit is 0.
  const double maxScroll = std::max(0.0, double(candles_.size()) * slot() - span);
  scroll_ = std::clamp(scroll_, 0.0, maxScroll);
}

void CandlestickEngineView::scrollBy(double pixels) {
  scroll_ += pixels;
  clampScroll();
  update();
}

void CandlestickEngineView::scaleBy(double factor) {
  candleWidth_ = std::clamp(candleWidth_ * factor, st_.minCandleWidth, st_.maxCandleWidth);
  // Narrower candles shorten the whole row, so a scroll that was valid before may now exceed the
  // limit.
  clampScroll();
  update();
}

std::pair<double, double> CandlestickEngineView::visiblePriceRange() const {
  const auto [first, last] = visibleRange();
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int i = first; i <= last; ++i) {
    const ChartCandle &c = candles_[std::size_t(i)];
    if (std::isfinite(c.low)) lo = std::min(lo, c.low);
    if (std::isfinite(c.high)) hi = std::max(hi, c.high);
  }
  // Holds when no finite low or high was found, as with no candles, and also when the highest high
  // lies below the lowest low.
  if (!(lo <= hi)) return {0, 1};
  // A flat price of 50 becomes 49..51, so the scale does not collapse to zero height.
  if (lo == hi) return {lo - 1, hi + 1};
  const double pad = (hi - lo) * 0.05;
  return {lo - pad, hi + pad};
}

double CandlestickEngineView::priceToY(double price) const {
  const auto [lo, hi] = visiblePriceRange();
  return charts::LinearScale(lo, hi, main_.bottom(), main_.top()).map(price);
}

// Draws what is cached in the layer, so it must not depend on the hover or the pointer. Any
// further state read here has to enter the layer key or raise generation_, otherwise the old image
// stays.
void CandlestickEngineView::paintStatic(QPainter &p) {
  const AppTheme &theme = themeOf(this);
  const style::ChartAxis &axis = style::kChartAxis;
  const QFont font = charts::chartFigureFont(theme.fontFamily, axis.labelSize);
  p.setRenderHint(QPainter::Antialiasing, false);

  // Pane separators and the RSI band frame exist even without candles.
  p.setPen(QPen(st_.paneSeparator.toQColor(), 1));
  p.drawLine(QPointF(volume_.left(), volume_.top() - st_.paneGap / 2), QPointF(volume_.right(), volume_.top() - st_.paneGap / 2));
  p.drawLine(QPointF(secondary_.left(), secondary_.top() - st_.paneGap / 2),
             QPointF(secondary_.right(), secondary_.top() - st_.paneGap / 2));
  p.drawLine(QPointF(main_.right(), main_.top()), QPointF(main_.right(), secondary_.bottom()));
  if (candles_.empty()) return;

  const auto [first, last] = visibleRange();
  const auto [lo, hi] = visiblePriceRange();
  const charts::LinearScale py(lo, hi, main_.bottom(), main_.top());

  // Price grid and axis.
  std::vector<double> gridY;
  std::vector<charts::AxisTick> priceTicks;
  for (double v : charts::niceTicks(lo, hi, axis.maxValueTicks)) {
    // The half pixel centres a thin line on one pixel row: 120.3 becomes 120.5. The label keeps
    // the exact position.
    gridY.push_back(std::round(py.map(v)) + 0.5);
    priceTicks.push_back({py.map(v), QString::number(v, 'f', v == std::floor(v) ? 0 : 2)});
  }
  charts::paintGridLines(p, main_, gridY, true, axis.gridColor.toQColor(), axis.gridWidth, axis.gridDash);
  p.setFont(font);
  p.setPen(axis.labelColor.toQColor());
  const QFontMetricsF fm(font);
  for (const auto &t : priceTicks) {
    p.drawText(QRectF(main_.right() + axis.labelOffset, t.position - fm.height() / 2, st_.priceAxisWidth, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, t.label);
  }

  // Time labels, one every ~110 pixels.
  const int every = std::max(1, int(std::ceil(110.0 / slot())));
  for (int i = first; i <= last; ++i) {
    // Counting from the newest candle keeps labels on the same candles while scrolling.
    if ((int(candles_.size()) - 1 - i) % every != 0) continue;
    const double x = candleX(i);
    const QString label = dateLabel(candles_[std::size_t(i)].time);
    const double w = fm.horizontalAdvance(label);
    // A label that would stick out of the axis is left out instead of being cut.
    if (x - w / 2 < timeAxis_.left() || x + w / 2 > timeAxis_.right()) continue;
    p.drawText(QRectF(x - w / 2, timeAxis_.top() + 4, w + 1, fm.height()), Qt::AlignCenter, label);
  }

  // Volume pane.
  double maxVol = 0;
  for (int i = first; i <= last; ++i) maxVol = std::max(maxVol, candles_[std::size_t(i)].volume);
  // Scales to the visible volumes with a tenth of headroom; the 1 avoids an empty scale when all
  // are 0.
  const charts::LinearScale vy(0, maxVol > 0 ? maxVol * 1.1 : 1, volume_.bottom(), volume_.top());
  p.save();
  // The visible range reaches past the pane edges, so the bars there need clipping.
  p.setClipRect(volume_);
  p.setPen(Qt::NoPen);
  for (int i = first; i <= last; ++i) {
    const ChartCandle &c = candles_[std::size_t(i)];
    QColor col = (c.close >= c.open ? st_.rising : st_.falling).toQColor();
    col.setAlphaF(float(st_.volumeAlpha));
    const double x = candleX(i);
    p.fillRect(QRectF(x - candleWidth_ / 2, vy.map(c.volume), candleWidth_, volume_.bottom() - vy.map(c.volume)), col);
  }
  p.restore();

  // The marked period, behind the candles: from the first candle in it to the last.
  if (highlight_) {
    int a = -1, b = -1;
    // Searches all candles, since the period may begin or end off screen; both of its ends are
    // inclusive.
    for (int i = 0; i < int(candles_.size()); ++i) {
      const qint64 t = candles_[std::size_t(i)].time;
      if (t < highlight_->first || t > highlight_->second) continue;
      if (a < 0) a = i;
      b = i;
    }
    if (a >= 0) {
      // Half a slot on each side covers the end candles fully, then the band is cut to the pane. A
      // period wholly off screen leaves right at or below left and draws nothing.
      const double left = std::max(main_.left(), candleX(a) - slot() / 2);
      const double right = std::min(main_.right(), candleX(b) + slot() / 2);
      if (right > left) p.fillRect(QRectF(left, main_.top(), right - left, volume_.bottom() - main_.top()), st_.highlightBand.toQColor());
    }
  }

  // Candles.
  p.save();
  p.setClipRect(main_);
  for (int i = first; i <= last; ++i) {
    const ChartCandle &c = candles_[std::size_t(i)];
    const QColor col = (c.close >= c.open ? st_.rising : st_.falling).toQColor();
    const double x = candleX(i);
    p.setPen(QPen(col, st_.wickWidth));
    p.drawLine(QPointF(x, py.map(c.high)), QPointF(x, py.map(c.low)));
    const double top = py.map(std::max(c.open, c.close)), bottom = py.map(std::min(c.open, c.close));
    // Equal open and close would give a body of no height, so it is at least one pixel tall.
    p.fillRect(QRectF(x - candleWidth_ / 2, top, candleWidth_, std::max(1.0, bottom - top)), col);
  }
  // Moving averages.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t k = 0; k < ma_.size(); ++k) {
    QPainterPath path;
    bool started = false;
    // Goes one candle further on each side where there is one, so the line carries on to the
    // pane's edge.
    for (int i = std::max(0, first - 1); i <= std::min(int(candles_.size()) - 1, last + 1); ++i) {
      const auto &v = ma_[k][std::size_t(i)];
      // Absent averages stand only at the start of the list, so skipping them leaves no break in
      // the line.
      if (!v) continue;
      const QPointF pt(candleX(i), py.map(*v));
      if (!started) path.moveTo(pt);
      else path.lineTo(pt);
      started = true;
    }
    p.setPen(QPen(st_.movingAverageColors[k].toQColor(), st_.maLineWidth));
    p.drawPath(path);
  }
  p.restore();

  // RSI pane.
  const charts::LinearScale ry(0, 100, secondary_.bottom(), secondary_.top());
  charts::paintGridLines(p, secondary_, {ry.map(st_.rsiUpper), ry.map(st_.rsiLower)}, true, st_.rsiBand.toQColor(),
                         1, axis.gridDash);
  p.setPen(axis.labelColor.toQColor());
  for (double v : {st_.rsiUpper, st_.rsiLower}) {
    p.drawText(QRectF(secondary_.right() + axis.labelOffset, ry.map(v) - fm.height() / 2, st_.priceAxisWidth, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(v));
  }
  p.save();
  p.setClipRect(secondary_);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath rsiPath;
  bool started = false;
  for (int i = std::max(0, first - 1); i <= std::min(int(candles_.size()) - 1, last + 1); ++i) {
    const auto &v = rsi_[std::size_t(i)];
    if (!v) continue;
    const QPointF pt(candleX(i), ry.map(*v));
    if (!started) rsiPath.moveTo(pt);
    else rsiPath.lineTo(pt);
    started = true;
  }
  p.setPen(QPen(st_.rsiLine.toQColor(), st_.maLineWidth));
  p.drawPath(rsiPath);
  p.restore();
}

void CandlestickEngineView::paintOverlay(QPainter &p) {
  if (hovered_ < 0 || hovered_ >= int(candles_.size())) return;
  const AppTheme &theme = themeOf(this);
  const style::ChartTooltip &tip = style::kChartTooltip;
  const ChartCandle &c = candles_[std::size_t(hovered_)];
  const double x = candleX(hovered_);
  // Spans the three panes without the axes, for the vertical line and for placing the tooltip.
  const QRectF all(main_.topLeft(), secondary_.bottomRight());
  p.save();
  p.setPen(QPen(tip.crosshair.toQColor(), tip.crosshairWidth, Qt::DashLine));
  p.drawLine(QPointF(x, all.top()), QPointF(x, all.bottom()));
  // The vertical line snaps to the candle's centre, while this one follows the pointer and appears
  // only in the price pane.
  if (main_.contains(pointer_)) p.drawLine(QPointF(main_.left(), pointer_.y()), QPointF(main_.right(), pointer_.y()));
  p.restore();
  const QStringList lines = {dateLabel(c.time),
                             QStringLiteral("O %1  H %2").arg(c.open, 0, 'f', 2).arg(c.high, 0, 'f', 2),
                             QStringLiteral("L %1  C %2").arg(c.low, 0, 'f', 2).arg(c.close, 0, 'f', 2),
                             QStringLiteral("V ") + formatCompact(c.volume)};
  const QFont font = charts::chartFont(theme.fontFamily, tip.textSize);
  const QRectF box = charts::tooltipRect(charts::tooltipSize(lines, font, tip), QPointF(x, main_.top()), all, tip.offset);
  charts::paintTooltip(p, box, lines, font, tip);
}

// Paints straight to a given painter and size without the cached layer. It leaves the pane
// rectangles set for that size until the next layout.
void CandlestickEngineView::paintChart(QPainter &p, QSize size) {
  layoutFor(size);
  paintStatic(p);
  paintOverlay(p);
}

void CandlestickEngineView::paintEvent(QPaintEvent *) {
  layoutFor(size());
  QPainter p(this);
  // The generation stands for data and marked period. Hover is left out of the key, so moving the
  // pointer can reuse the image.
  const LayerKey key{generation_, scroll_, candleWidth_, &themeOf(this)};
  p.drawImage(QPointF(0, 0), layer_.get(key, size(), devicePixelRatioF(), [this](QPainter &lp) { paintStatic(lp); }));
  paintOverlay(p);
}

// Lays out at once, so mouse events arriving before the next paint meet the right rectangles.
void CandlestickEngineView::resizeEvent(QResizeEvent *) { layoutFor(size()); }

void CandlestickEngineView::hoverAt(QPointF pos) {
  pointer_ = pos;
  const QRectF all(main_.topLeft(), secondary_.bottomRight());
  hovered_ = all.contains(pos) ? candleAt(pos.x()) : -1;
  update();
}

void CandlestickEngineView::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    dragged_ = false;
    pressPos_ = lastDrag_ = e->position();
  }
  e->accept();
}

void CandlestickEngineView::mouseMoveEvent(QMouseEvent *e) {
  if (pressed_) {
    // Once set, the flag lasts until the next press, even if the pointer returns to where it
    // began.
    if ((e->position() - pressPos_).manhattanLength() > kDragThreshold) dragged_ = true;
    if (dragged_) scrollBy(e->position().x() - lastDrag_.x());
    // Updated below the threshold too, so a drag starts without a jump: pressing at 100 and moving
    // to 103, then 106, scrolls by 3 and not 6.
    lastDrag_ = e->position();
  }
  // Runs after the scroll, so the hover finds the candle now under the pointer.
  hoverAt(e->position());
  e->accept();
}

void CandlestickEngineView::mouseReleaseEvent(QMouseEvent *e) {
  // Only a press that did not turn into a drag counts as a tap.
  if (pressed_ && !dragged_ && secondary_.contains(e->position())) debugConsole(QStringLiteral("Secondary Tap"));
  pressed_ = false;
  e->accept();
}

void CandlestickEngineView::wheelEvent(QWheelEvent *e) {
  if (!charts::wheelZoomsChart(this, *e)) {
    e->ignore();  // the page scrolls
    return;
  }
  const double notches = e->angleDelta().y() / 120.0;
  // Each notch multiplies the width: a step of 0.1 and two notches give 1.21. An opposite turn
  // divides by the same amount, restoring the width unless a limit was hit.
  if (notches != 0) scaleBy(std::pow(1 + style::kChartZoom.wheelStep, notches));
  e->accept();
}

void CandlestickEngineView::leaveEvent(QEvent *) {
  // Otherwise the crosshair and tooltip would remain after the pointer has left.
  hovered_ = -1;
  update();
}

}  // namespace tarvolo
