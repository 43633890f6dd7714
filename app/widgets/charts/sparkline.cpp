/*
 * Paints small price lines, either straight into a painter for list rows or through the two
 * widgets at the end. Each form first asks sparklineLook() whether to show a placeholder, a flat
 * line or the values, and valuePath() then does the scaling. The tile form's placeholder shimmers
 * by the offset of one shared skeleton clock. SparklineShimmer and TileGraphSection subscribe to
 * that clock only while they need it, and each must pair every subscribe with one unsubscribe.
 */
#include "widgets/charts/sparkline.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/skeleton_clock.h"
#include "widgets/loaders/skeleton_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo {

namespace {

// The values scaled to their own low and high across `box`, first to last
// (a flat run along the middle).
template <typename Item, typename Value>
QPainterPath valuePath(const QRectF &box, const std::vector<Item> &items, Value value) {
  // The list must not be empty, since the first item seeds both bounds.
  double lo = value(items.front()), hi = lo;
  for (const Item &item : items) {
    lo = std::min(lo, value(item));
    hi = std::max(hi, value(item));
  }
  const double span = hi > lo ? hi - lo : 1;
  const int n = int(items.size());
  QPainterPath path;
  for (int i = 0; i < n; ++i) {
    // The first item sits on the left edge and the last on the right. A single item has no gap to
    // divide by and goes to the right edge.
    const double px = box.left() + (n == 1 ? box.width() : box.width() * i / (n - 1));
    // Painter y grows downwards, so the low lies on the bottom edge. Closes 10, 20, 15 in a 60 by
    // 25 box at the origin give (0, 25), (30, 0) and (60, 12.5).
    const double py = box.bottom() - (hi > lo ? (value(items[std::size_t(i)]) - lo) / span : 0.5) * box.height();
    if (i == 0) path.moveTo(px, py);
    else path.lineTo(px, py);
  }
  return path;
}

void strokePath(QPainter &p, const QPainterPath &path, const QColor &color, double stroke) {
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The line green when the last value is at or above the first, red otherwise.
template <typename Item, typename Value>
void strokeLine(QPainter &p, const QRectF &box, const std::vector<Item> &items, Value value,
                const style::Sparkline &st) {
  const bool up = value(items.back()) >= value(items.front());
  strokePath(p, valuePath(box, items, value), (up ? st.up : st.down).toQColor(), st.stroke);
}

}  // namespace

SparklineLook sparklineLook(const std::vector<Candle> *candles) {
  if (!candles) return SparklineLook::loading;
  return candles->empty() ? SparklineLook::empty : SparklineLook::line;
}

// Changes the painter's pen and brush without restoring them and leaves antialiasing to the
// caller, unlike the tile form, which saves and restores the painter.
void paintSparkline(QPainter &p, const QRectF &spark, const std::vector<Candle> *candles, const AppTheme &theme,
                    const style::Sparkline &st) {
  switch (sparklineLook(candles)) {
    case SparklineLook::loading:
      p.setPen(Qt::NoPen);
      p.setBrush(theme.scheme.onSurface.withAlpha(0.08).toQColor());
      p.drawRoundedRect(spark.adjusted(0, st.skeletonInset, 0, -st.skeletonInset), st.skeletonRadius, st.skeletonRadius);
      return;
    case SparklineLook::empty:
      p.setPen(QPen(theme.scheme.onSurface.withAlpha(0.2).toQColor(), 1));
      p.drawLine(QPointF(spark.left(), spark.center().y()), QPointF(spark.right(), spark.center().y()));
      return;
    case SparklineLook::line:
      break;
  }
  // Only the line look gets past the switch, so the pointer is set and the list has at least one
  // candle.
  strokeLine(p, spark, *candles, [](const Candle &c) { return c.close; }, st);
}

void paintValueLine(QPainter &p, const QRectF &box, const std::vector<double> &values, const QColor &color,
                    double stroke) {
  if (values.size() < 2) return;
  strokePath(p, valuePath(box, values, [](double v) { return v; }), color, stroke);
}

LinePoints sparklinePoints(const std::vector<Candle> &candles) {
  LinePoints points;
  points.reserve(candles.size());
  for (const Candle &c : candles) points.push_back({c.date, QStringLiteral("Price"), c.close});
  return points;
}

// The loading flag wins over points already held, so a reload shows the placeholder and not the
// old line.
SparklineLook sparklineLook(const LinePoints &points, bool loading) {
  if (loading) return SparklineLook::loading;
  return points.empty() ? SparklineLook::empty : SparklineLook::line;
}

QRectF tileSparklineRect(const QRectF &box, Qt::Alignment alignment, const style::Sparkline &st) {
  // The graph shrinks to fit but is not enlarged. A 30 by 25 box gives a scale of 0.5, so a 60 by
  // 25 graph becomes 30 by 12.5 and starts 6.25 below the top.
  const double scale = std::min({1.0, box.width() / st.tileWidth, box.height() / st.tileHeight});
  // A box with a negative side would give a negative scale; it becomes an empty rectangle, which
  // paintTileSparkline() skips.
  const double w = st.tileWidth * std::max(0.0, scale), h = st.tileHeight * std::max(0.0, scale);
  double x = box.right() - w;
  // Left is tested before centre, and any alignment with neither flag falls back to the right
  // edge.
  if (alignment & Qt::AlignLeft) x = box.left();
  else if (alignment & Qt::AlignHCenter) x = box.left() + (box.width() - w) / 2;
  return QRectF(x, box.top() + (box.height() - h) / 2, w, h);
}

void paintTileSparkline(QPainter &p, const QRectF &box, const LinePoints &points, bool loading, const AppTheme &theme,
                        double shimmerOffset, Qt::Alignment alignment, const style::Sparkline &st) {
  const QRectF r = tileSparklineRect(box, alignment, st);
  if (r.width() <= 0 || r.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  switch (sparklineLook(points, loading)) {
    case SparklineLook::loading: {
      // The placeholder line, coloured by the shimmer band running across it.
      const style::Skeleton &sk = style::kSkeleton;
      const QColor base = (theme.isDark() ? sk.baseDark : sk.baseLight).toQColor();
      const QColor highlight = (theme.isDark() ? sk.highlightDark : sk.highlightLight).toQColor();
      QLinearGradient band(r.topLeft(), r.bottomRight());
      band.setColorAt(0.0, base);
      band.setColorAt(0.35, base);
      band.setColorAt(0.5, highlight);
      band.setColorAt(0.65, base);
      band.setColorAt(1.0, base);
      QBrush brush(band);
      // Moves the band by whole graph widths. At offset 0 the highlight is in the middle, and at
      // -2 or 2 it lies outside the graph, where the gradient's end colour leaves the line plain.
      brush.setTransform(QTransform::fromTranslate(r.width() * shimmerOffset, 0));
      const double inset = st.tileSkeletonStroke;
      // The inset leaves room for the stroke's width and round caps inside the graph's rectangle.
      const QRectF inner = r.adjusted(inset, inset, -inset, -inset);
      std::vector<QPointF> pts = skeleton::linePoints(inner.width(), inner.height(), 1).front();
      // The points are laid out from a (0, 0) origin, so they are shifted to where the inset
      // rectangle lies.
      for (QPointF &pt : pts) pt += inner.topLeft();
      p.setPen(QPen(brush, st.tileSkeletonStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(skeleton::linePath(pts));
      break;
    }
    case SparklineLook::empty:
      p.setPen(QPen(theme.scheme.onSurface.withAlpha(0.2).toQColor(), 1));
      p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      break;
    case SparklineLook::line: {
      // Multiplies the opacity the caller has set: 0.5 with a tile opacity of 0.7 draws at 0.35.
      // The restore below puts it back.
      p.setOpacity(p.opacity() * st.tileOpacity);
      strokeLine(p, r, points, [](const LinePoint &pt) { return pt.valueOrZero(); }, st);
      break;
    }
  }
  p.restore();
}

SparklineShimmer::SparklineShimmer(QWidget *target) : QObject(target), target_(target) {}

// Gives back the clock subscription if the shimmer is still active.
SparklineShimmer::~SparklineShimmer() { setActive(false); }

void SparklineShimmer::setActive(bool active) {
  // Repeated calls with the same value must stop here, or the clock would be subscribed or
  // unsubscribed twice.
  if (active == active_) return;
  active_ = active;
  SkeletonClock &clock = SkeletonClock::instance();
  if (active) {
    clock.subscribe();
    connect(&clock, &SkeletonClock::ticked, this, [this] {
      if (target_) target_->update();
    });
  } else {
    disconnect(&clock, &SkeletonClock::ticked, this, nullptr);
    clock.unsubscribe();
  }
}

double SparklineShimmer::offset() const { return active_ ? SkeletonClock::instance().offset() : 0; }

TileGraphSection::TileGraphSection(QWidget *parent) : QWidget(parent) {
  // Mouse events go to the widget beneath, so a tile under the graph still gets its clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumSize(int(style::kSparkline.tileWidth), int(style::kSparkline.tileHeight));
}

// Only the subscription needs returning by hand; Qt drops the tick connection along with the
// object.
TileGraphSection::~TileGraphSection() {
  if (listening_) SkeletonClock::instance().unsubscribe();
}

void TileGraphSection::setPoints(LinePoints points) {
  points_ = std::move(points);
  update();
}

void TileGraphSection::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  syncClock();
  update();
}

// A null pointer clears the points and starts loading; an empty list ends loading and gives the
// flat line.
void TileGraphSection::setCandles(const std::vector<Candle> *candles) {
  setPoints(candles ? sparklinePoints(*candles) : LinePoints{});
  setLoading(candles == nullptr);
}

void TileGraphSection::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

QSize TileGraphSection::sizeHint() const {
  return QSize(int(style::kSparkline.tileWidth), int(style::kSparkline.tileHeight));
}

// Subscribes only while the section is both loading and visible, so it has to run after either
// changes. listening_ records whether a subscription is held and keeps the calls to the clock
// paired.
void TileGraphSection::syncClock() {
  const bool want = loading_ && isVisible();
  if (want == listening_) return;
  listening_ = want;
  SkeletonClock &clock = SkeletonClock::instance();
  if (want) {
    clock.subscribe();
    connect(&clock, &SkeletonClock::ticked, this, qOverload<>(&QWidget::update));
  } else {
    disconnect(&clock, &SkeletonClock::ticked, this, nullptr);
    clock.unsubscribe();
  }
}

void TileGraphSection::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // isVisible() is already true when the show event arrives, so a section set to load while hidden
  // starts its shimmer here.
  syncClock();
}

void TileGraphSection::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  syncClock();
}

void TileGraphSection::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const double offset = listening_ ? SkeletonClock::instance().offset() : 0;
  paintTileSparkline(p, QRectF(rect()), points_, loading_, themeOf(this), offset, alignment_);
}

Sparkline::Sparkline(QWidget *parent) : QWidget(parent) {}

void Sparkline::setCandles(std::optional<std::vector<Candle>> candles) {
  candles_ = std::move(candles);
  update();
}

void Sparkline::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // An unset list is passed as null, which selects the loading bar, while a set but empty one
  // gives the flat line.
  paintSparkline(p, QRectF(rect()), candles_ ? &*candles_ : nullptr, themeOf(this));
}

}  // namespace tarvolo
