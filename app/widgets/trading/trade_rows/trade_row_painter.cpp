/*
 * Paints insider and congressional trades straight into list rows, without a widget per row. For
 * both painters rowHeight adds up the lines and gaps that paintRow later stacks, so a change to a
 * font size or gap in one has to be made in the other. paintRow fetches the record, insets the row
 * to its card, splits the inside into a left and a right part and draws each from the top down.
 * The look's margins and the shared inset enter both the height and the painting.
 */
#include "widgets/trading/trade_rows/trade_row_painter.h"

#include "widgets/trading/trade_rows/trade_card_paint.h"
#include "widgets/trading/trade_rows/trade_row_format.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tarvolo {

namespace {

// Padding between the card's edge and its texts; rowHeight counts it twice, for top and bottom.
constexpr double kRowInset = 12;

using activity::drawTradeLine;
using activity::tradeFigureFont;
using activity::tradeFont;

double rowLine(const AppTheme &theme, double size, int weight = 400) { return QFontMetricsF(tradeFont(theme, size, weight)).height(); }

// With the default look a 400 by 80 row gives a card of 368 by 68, and the cards of neighbouring
// rows stand 12 apart.
QRectF tradeRowCard(const QRectF &row, const TradeRowLook &look) {
  return row.adjusted(look.side, look.around, -look.side, -look.around);
}

// The card, lit under the pointer and outlined while it has the keyboard's
// focus when the row opens something.
void paintRowCard(QPainter &p, const QRectF &card, const AppTheme &theme, const RowPaint &row, const TradeRowLook &look) {
  activity::paintTradeCard(p, card, theme, look.tappable && row.hovered);
  if (!look.tappable || !row.focused) return;
  p.save();
  p.setPen(QPen(theme.scheme.primary.toQColor(), 1.5));
  p.setBrush(Qt::NoBrush);
  // A 1.5 wide pen centred 1 px inside the edge covers 0.25 to 1.75 px, so the outline stays
  // within the card.
  p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 11, 11);
  p.restore();
}

// Places the badge at the right edge and top of the right part. Its width is capped to that part,
// so a long label cannot reach into the left texts.
QRectF tradeRowBadge(const QRectF &right, const TradeBadge &badge, const AppTheme &theme) {
  const QSizeF size = activity::tradeBadgeSize(badge, theme, 10);
  const double w = std::min(size.width(), right.width());
  return QRectF(right.right() - w, right.top(), w, size.height());
}

}  // namespace

int InsiderTradeRowPainter::rowHeight(const QModelIndex &, int) const {
  const AppTheme &theme = themeOf(nullptr);
  // Room for the title line is counted whether or not the trade has one, and the value line on the
  // right likewise. The height therefore needs no record, and the list's rows all come out equally
  // tall.
  const double left = rowLine(theme, 14, 600) + 2 * (2 + rowLine(theme, 12));
  // The badge is its text line plus 6, and the 4 is the gap paintRow leaves below it.
  const double right = rowLine(theme, 12, 700) + 6 + 4 + rowLine(theme, 12, 500) + rowLine(theme, 12, 600);
  // Rounded up so that a fractional line height does not cut off the last line.
  return int(std::ceil(std::max(left, right) + 2 * kRowInset + 2 * look_.around));
}

void InsiderTradeRowPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const InsiderTrading *trade = model_->recordAt(row.index.row());
  // Without a record for this row nothing is drawn, not even the card.
  if (!trade) return;
  const AppTheme &theme = themeOf(row.context);
  const QRectF card = tradeRowCard(row.rect, look_);
  paintRowCard(p, card, theme, row, look_);
  const QRectF inner = card.adjusted(kRowInset, kRowInset, -kRowInset, -kRowInset);
  // Two thirds and one third of the width, 8 apart.
  const double leftWidth = (inner.width() - 8) * 2 / 3;
  // An inner width of 308 gives the left part 200 and the right part 308 - 200 - 8 = 100.
  const QRectF left(inner.left(), inner.top(), leftWidth, inner.height());
  const QRectF right(left.right() + 8, inner.top(), inner.right() - left.right() - 8, inner.height());
  const QColor body = bodyTextColor(theme).toQColor(), muted = mutedTextColor(theme, 0.6).toQColor();

  double y = left.top();
  // drawTradeLine's result is added to y, so each line starts where the one before it ended.
  y += drawTradeLine(p, QRectF(left.left(), y, left.width(), 0), trade->insiderName, tradeFont(theme, 14, 600), body);
  // Without a title y stays put and the date moves up into the title's place.
  if (trade->insiderTitle)
    y += 2 + drawTradeLine(p, QRectF(left.left(), y + 2, left.width(), 0), *trade->insiderTitle, tradeFont(theme, 12), muted);
  drawTradeLine(p, QRectF(left.left(), y + 2, left.width(), 0), tradeDateText(trade->reportedDate), tradeFigureFont(theme, 12), muted);

  const TradeBadge badge = insiderBadge(trade->transactionCode);
  const QRectF b = tradeRowBadge(right, badge, theme);
  activity::paintTradeBadge(p, b, badge, theme);
  y = b.bottom() + 4;
  y += drawTradeLine(p, QRectF(right.left(), y, right.width(), 0), formatShares(trade->shares), tradeFigureFont(theme, 12, 500), body,
                     Qt::AlignRight);
  if (trade->value)
    drawTradeLine(p, QRectF(right.left(), y, right.width(), 0), insiderMoneyText(*trade->value, look_.currency),
                  tradeFigureFont(theme, 12, 600),
                  theme.scheme.primary.toQColor(), Qt::AlignRight);
}

int CongressionalTradeRowPainter::rowHeight(const QModelIndex &, int) const {
  const AppTheme &theme = themeOf(nullptr);
  const double left = rowLine(theme, 14, 600) + 2 + rowLine(theme, 12);
  // The taller side decides the height: the badge, the amount and two small lines on the right
  // against the name and subtitle on the left.
  const double right = rowLine(theme, 12, 700) + 6 + 4 + rowLine(theme, 14, 500) + 2 * rowLine(theme, 12);
  return int(std::ceil(std::max(left, right) + 2 * kRowInset + 2 * look_.around));
}

void CongressionalTradeRowPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const CongressionalTrading *trade = model_->recordAt(row.index.row());
  if (!trade) return;
  const AppTheme &theme = themeOf(row.context);
  const QRectF card = tradeRowCard(row.rect, look_);
  paintRowCard(p, card, theme, row, look_);
  const QRectF inner = card.adjusted(kRowInset, kRowInset, -kRowInset, -kRowInset);
  const QColor body = bodyTextColor(theme).toQColor(), muted = mutedTextColor(theme, 0.6).toQColor();

  // The right part is as wide as its widest text, as in the row widget; the
  // name takes the rest, at least 80 px.
  const QString amount = congressionalAmountText(*trade);
  // These texts are built before any drawing because their widths decide where the left part ends.
  const QString traded = QStringLiteral("Trade: ") + tradeDateText(trade->transactionDate);
  const QString disclosed = QStringLiteral("Disclosure: ") + tradeDateText(trade->disclosureDate);
  const QFontMetricsF small(tradeFigureFont(theme, 12)), medium(tradeFigureFont(theme, 14, 500));
  // The 88 is the name's 80 px plus the gap of 8. With an inner width of 300 and a widest text of
  // 120 the right part gets 122 and the name 170; with 190 the right part is capped at 102 and the
  // name keeps 80. Below 88 the outer max holds the width at 0 instead of letting it go negative.
  const double rightWidth = std::max(0.0, std::min(inner.width() - 88, std::max({medium.horizontalAdvance(amount),
                                                                                 small.horizontalAdvance(traded),
                                                                                 small.horizontalAdvance(disclosed)}) + 2));
  const QRectF right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
  const QRectF left(inner.left(), inner.top(), right.left() - 8 - inner.left(), inner.height());

  double y = left.top();
  y += drawTradeLine(p, QRectF(left.left(), y, left.width(), 0), trade->fullName(), tradeFont(theme, 14, 600), body);
  drawTradeLine(p, QRectF(left.left(), y + 2, left.width(), 0), congressionalSubtitle(*trade), tradeFont(theme, 12), muted);

  const TradeBadge badge = congressionalBadge(trade->transactionType);
  const QRectF b = tradeRowBadge(right, badge, theme);
  activity::paintTradeBadge(p, b, badge, theme);
  y = b.bottom() + 4;
  y += drawTradeLine(p, QRectF(right.left(), y, right.width(), 0), amount, tradeFigureFont(theme, 14, 500), body, Qt::AlignRight);
  // The two dates follow the amount without extra gaps, as rowHeight counts them.
  y += drawTradeLine(p, QRectF(right.left(), y, right.width(), 0), traded, tradeFigureFont(theme, 12), muted, Qt::AlignRight);
  drawTradeLine(p, QRectF(right.left(), y, right.width(), 0), disclosed, tradeFigureFont(theme, 12), muted, Qt::AlignRight);
}

}  // namespace tarvolo
