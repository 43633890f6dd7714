/*
 * Paints two fixed pieces of an actor's page: a round avatar with a letter and a block of four
 * figures. Both take their data in the constructor and keep it as ready text, so painting only
 * lays out and draws. The figures stand in a row or in a stack, and the height calculation and the
 * painting both take that choice from actorSummaryInOneRow(). Their measurements must stay in
 * step, or the drawing will no longer fill the height given to the layout.
 */
#include "features/trades/actor_profile/widgets/actor_profile_parts.h"

#include "style/palette.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace tarvolo {

namespace {

// The card's padding either side of the summary (the layout test reads the card's width).
constexpr double kSummaryPadding = 12;
constexpr double kValueLabelGap = 4;
// The row divider is 36 px high with 8 px free on each side; kStackGap is the space above and
// below each horizontal line of the stack.
constexpr double kRowDivider = 36, kRowDividerGap = 8, kStackGap = 10;

QFont summaryFont(const QWidget *w, double size, int weight) {
  const AppTheme &theme = themeOf(w);
  return toQFont(bodyTextStyle(theme).withSize(size).withWeight(weight), theme);
}

}  // namespace

ActorAvatar::ActorAvatar(QString letter, QWidget *parent) : QWidget(parent), letter_(std::move(letter)) {
  setFixedSize(74, 74);
  setObjectName(QStringLiteral("actor-avatar"));
}

void ActorAvatar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(QPointF(0, 0), QSizeF(size()));
  QLinearGradient ring(outer.topLeft(), outer.topRight());
  ring.setColorAt(0, style::palette::kBrandPink.toQColor());
  ring.setColorAt(0.54, style::palette::kBrandMagenta.toQColor());
  ring.setColorAt(1, style::palette::kBrandViolet.toQColor());
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  // The half-pixel inset keeps the smoothed edge inside the widget.
  p.drawEllipse(outer.adjusted(0.5, 0.5, -0.5, -0.5));
  const AppTheme &theme = themeOf(this);
  p.setBrush(theme.scheme.surface.toQColor());
  // This disc covers the middle of the gradient circle, so only its rim stays visible as the ring;
  // the letter must be drawn after it.
  p.drawEllipse(outer.center(), 34, 34);
  p.setFont(summaryFont(this, 26, 600));
  p.setPen(style::palette::kWhite.toQColor());
  p.drawText(outer, Qt::AlignCenter, letter_);
}

// The figures are turned into text once, here; a changed summary needs a new view.
ActorSummaryView::ActorSummaryView(const TradeActorSummary &summary, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("actor-summary"));
  stats_ = {{QString::number(summary.totalBuys), QStringLiteral("Buys")},
            {QString::number(summary.totalSells), QStringLiteral("Sells")},
            {actorNetValueText(summary.netValue), QStringLiteral("Net")},
            {QString::number(summary.uniqueTickers), QStringLiteral("Tickers")}};
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Adds the card's padding back, because the limit is set for the card: a view 336 px wide belongs
// to a card of 360 and still gets the row.
bool ActorSummaryView::inOneRow() const { return actorSummaryInOneRow(width() + 2 * kSummaryPadding); }

// A row is as high as a stat, but at least as high as its divider. A stack is four stats plus
// three separators of 10 + 1 + 10 = 21 px: with a stat of 40 px that gives 160 + 63 = 223.
int ActorSummaryView::heightForWidth(int width) const {
  const double stat = QFontMetricsF(summaryFont(this, 16, 700)).height() + kValueLabelGap + QFontMetricsF(summaryFont(this, 12, 400)).height();
  if (actorSummaryInOneRow(width + 2 * kSummaryPadding)) return int(std::ceil(std::max(stat, kRowDivider)));
  return int(std::ceil(4 * stat + 3 * (2 * kStackGap + 1)));
}

void ActorSummaryView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The needed height changes when the width crosses the limit, so the layout is told to ask for
  // it again.
  updateGeometry();
}

void ActorSummaryView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  const QFont valueFont = summaryFont(this, 16, 700), labelFont = summaryFont(this, 12, 400);
  const double vh = QFontMetricsF(valueFont).height(), lh = QFontMetricsF(labelFont).height();
  const double stat = vh + kValueLabelGap + lh;
  const QColor value = bodyTextColor(theme).toQColor(), label = mutedTextColor(theme, 0.7).toQColor();
  const QColor line = theme.scheme.onSurface.withAlpha(0.2).toQColor();
  auto drawStat = [&](const QRectF &r, const std::pair<QString, QString> &s) {
    // Centres value and label as one block; in the stack the rectangle is exactly one stat high,
    // so this adds nothing.
    const double top = r.top() + (r.height() - stat) / 2;
    p.setFont(valueFont);
    p.setPen(value);
    p.drawText(QRectF(r.left(), top, r.width(), vh), Qt::AlignCenter, s.first);
    p.setFont(labelFont);
    p.setPen(label);
    p.drawText(QRectF(r.left(), top + vh + kValueLabelGap, r.width(), lh), Qt::AlignCenter, s.second);
  };
  if (inOneRow()) {
    const double dividers = 3 * (1 + 2 * kRowDividerGap);
    // The three dividers take 17 px each with their gaps, 51 in all; at a width of 336 each stat
    // gets (336 - 51) / 4 = 71.25 px.
    const double share = (width() - dividers) / 4;
    double x = 0;
    for (std::size_t i = 0; i < stats_.size(); ++i) {
      drawStat(QRectF(x, 0, share, height()), stats_[i]);
      x += share;
      if (i + 1 < stats_.size()) {
        p.fillRect(QRectF(x + kRowDividerGap, (height() - kRowDivider) / 2, 1, kRowDivider), line);
        x += 1 + 2 * kRowDividerGap;
      }
    }
    return;
  }
  double y = 0;
  for (std::size_t i = 0; i < stats_.size(); ++i) {
    drawStat(QRectF(0, y, width(), stat), stats_[i]);
    y += stat;
    if (i + 1 < stats_.size()) {
      p.fillRect(QRectF(0, y + kStackGap, width(), 1), line);
      // The same 21 px step that heightForWidth() counts for each separator.
      y += 2 * kStackGap + 1;
    }
  }
}

}  // namespace tarvolo
