#include "widgets/charts/sparkline.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo {

SparklineLook sparklineLook(const std::vector<Candle> *candles) {
  if (!candles) return SparklineLook::loading;
  return candles->empty() ? SparklineLook::empty : SparklineLook::line;
}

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
  double lo = candles->front().close, hi = lo;
  for (const Candle &c : *candles) {
    lo = std::min(lo, c.close);
    hi = std::max(hi, c.close);
  }
  const double span = hi > lo ? hi - lo : 1;
  const int n = int(candles->size());
  QPainterPath path;
  for (int i = 0; i < n; ++i) {
    const double px = spark.left() + (n == 1 ? spark.width() : spark.width() * i / (n - 1));
    const double py = spark.bottom() - (hi > lo ? ((*candles)[std::size_t(i)].close - lo) / span : 0.5) * spark.height();
    if (i == 0) path.moveTo(px, py);
    else path.lineTo(px, py);
  }
  const bool up = candles->back().close >= candles->front().close;
  p.setPen(QPen((up ? st.up : st.down).toQColor(), st.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

Sparkline::Sparkline(QWidget *parent) : QWidget(parent) {}

void Sparkline::setCandles(std::optional<std::vector<Candle>> candles) {
  candles_ = std::move(candles);
  update();
}

void Sparkline::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  paintSparkline(p, QRectF(rect()), candles_ ? &*candles_ : nullptr, themeOf(this));
}

}  // namespace tarvolo
