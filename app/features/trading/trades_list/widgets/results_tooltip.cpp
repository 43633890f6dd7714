/*
 * Draws a clickable rounded bubble with a bold title above a body text, and derives its height
 * from the wrapped texts. sizeHint measures both texts, placeIn turns the result into a geometry,
 * and paintEvent lays the texts out with the same fonts, padding and gap. Measuring and painting
 * therefore have to be changed together.
 */
#include "features/trading/trades_list/widgets/results_tooltip.h"

#include "style/metrics.h"
#include "style/palette.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

constexpr double kTooltipPadding = style::metrics::space16;
constexpr double kTooltipRadius = style::metrics::space12;
constexpr int kTooltipWidth = 320;

}  // namespace

ResultsTooltip::ResultsTooltip(QString title, QString subtitle, QWidget *parent)
    : QAbstractButton(parent), title_(std::move(title)), subtitle_(std::move(subtitle)) {
  setObjectName(QStringLiteral("results-tooltip"));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title_);
}

// updateGeometry only tells a layout that the hint has changed. A bubble positioned by hand needs
// another placeIn call to take its new height.
void ResultsTooltip::setTexts(QString title, QString subtitle) {
  title_ = std::move(title);
  subtitle_ = std::move(subtitle);
  setAccessibleName(title_);
  updateGeometry();
  update();
}

QSize ResultsTooltip::sizeHint() const {
  const AppTheme &theme = themeOf(this);
  const QFont title = toQFont(theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), theme);
  const QFont body = toQFont(theme.text(style::TextRole::bodyMedium), theme);
  const double inner = kTooltipWidth - 2 * kTooltipPadding;
  // The 1000 is just a generous height limit for wrapping; the returned rectangle has the height
  // the text needs.
  const QRectF t = QFontMetricsF(title).boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap, title_);
  const QRectF b = QFontMetricsF(body).boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap, subtitle_);
  return {kTooltipWidth, int(std::ceil(t.height() + b.height() + 2 * kTooltipPadding + style::metrics::space4))};
}

void ResultsTooltip::placeIn(const QRect &area, int bottomGap) {
  const QSize size = sizeHint();
  // Keeps at least 8 pixels free on either side: an area 300 wide gives a width of 284 and a left
  // offset of 8, while one 1000 wide gives 320 and 340.
  const int w = std::min(size.width(), area.width() - 16);
  // QRect::bottom() is top + height - 1, so in an area from 0 with height 600, a gap of 150 and a
  // bubble 80 high put the top at 599 - 150 - 80 = 369.
  setGeometry(area.left() + (area.width() - w) / 2, area.bottom() - bottomGap - size.height(), w, size.height());
  raise();
}

void ResultsTooltip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.toQColor());
  p.drawRoundedRect(QRectF(rect()), kTooltipRadius, kTooltipRadius);
  const QRectF inner = QRectF(rect()).adjusted(kTooltipPadding, kTooltipPadding, -kTooltipPadding, -kTooltipPadding);
  const QFont title = toQFont(theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), theme);
  const QFont body = toQFont(theme.text(style::TextRole::bodyMedium), theme);
  // The title is measured again at the actual width, because the body starts right below its last
  // wrapped line.
  const QRectF t = QFontMetricsF(title).boundingRect(QRectF(0, 0, inner.width(), 1000), Qt::TextWordWrap, title_);
  p.setPen(style::palette::kWhite.toQColor());
  p.setFont(title);
  p.drawText(QRectF(inner.left(), inner.top(), inner.width(), t.height()), Qt::TextWordWrap, title_);
  p.setPen(style::palette::kWhite.withAlpha(0.9).toQColor());
  p.setFont(body);
  p.drawText(QRectF(inner.left(), inner.top() + t.height() + style::metrics::space4, inner.width(), inner.height() - t.height()),
             Qt::TextWordWrap, subtitle_);
}

}  // namespace tarvolo
