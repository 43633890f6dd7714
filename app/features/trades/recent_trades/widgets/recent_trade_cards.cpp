/*
 * Paints the cards of both feeds directly into list rows, without a widget per trade. The card's
 * width picks a layout, cardColumns cuts the card into three columns, and each painter fills the
 * left and right ones itself while paintTickerPanel draws the middle one for both. Row heights are
 * summed from font metrics that mirror the lines paintRow draws, so a line added in one place
 * needs room in the other. Candles and the shimmer's offset are asked for anew at each paint.
 */
#include "features/trades/recent_trades/widgets/recent_trade_cards.h"

#include "widgets/trading/trade_rows/trade_card_paint.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "widgets/charts/sparkline.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

namespace {

constexpr double kCardSide = 16;
constexpr double kCardGap = 8;
constexpr double kCardInset = 12;
constexpr double kCardSparkHeight = 28;

using activity::drawTradeLine;
using activity::tradeFont;

// Height of one text line in the trade font; the rowHeight sums are built from it.
double cardLine(const AppTheme &theme, double size, int weight) { return QFontMetricsF(tradeFont(theme, size, weight)).height(); }

// The ticker panel: the label, 4 below it the sparkline's box.
void paintTickerPanel(QPainter &p, const QRectF &column, const QString &ticker, const RecentTradeCardLayout &layout,
                      const RecentCardSources &sources, const AppTheme &theme) {
  const QString label = tradeTickerLabel(ticker);
  const Qt::Alignment align = layout.panelNarrow ? Qt::AlignHCenter : Qt::AlignRight;
  const double h = drawTradeLine(p, column, label, tradeFont(theme, 12, 700), bodyTextColor(theme).toQColor(), align);
  // The "--" label ends the panel here: no candles are looked up and no sparkline box is drawn.
  if (label == QStringLiteral("--")) return;
  // Centred in the slimmer layouts, flush right in the wide one. A 76 column with a 72 sparkline
  // leaves 2 on each side; a 92 column with an 80 sparkline leaves 12 on the left.
  const double x = layout.panelNarrow ? column.center().x() - layout.sparkWidth / 2 : column.right() - layout.sparkWidth;
  const QRectF box(x, column.top() + h + 4, layout.sparkWidth, kCardSparkHeight);
  // Null means the candles are not known yet and is passed on as the loading state. An empty list
  // yields no points but does not count as loading.
  const std::vector<Candle> *candles = sources.candles ? sources.candles(ticker) : nullptr;
  paintTileSparkline(p, box, candles ? sparklinePoints(*candles) : LinePoints{}, candles == nullptr, theme,
                     sources.shimmerOffset ? sources.shimmerOffset() : 0, align);
}

struct CardColumns {
  QRectF left, ticker, right;
};

// Works from the right edge inward, so the left column gets what remains. A 400 wide insider card
// starting at 0 has an inner span of 12 to 388; the narrow layout puts the right column at 288 to
// 388, the ticker at 200 to 276 and the left column at 12 to 188.
CardColumns cardColumns(const QRectF &card, const RecentTradeCardLayout &layout, double rightWidth) {
  const QRectF inner = card.adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
  const double right = std::min(rightWidth, inner.width());
  const QRectF rightColumn(inner.right() - right, inner.top(), right, inner.height());
  const QRectF tickerColumn(rightColumn.left() - layout.gap - layout.tickerColumn, inner.top(), layout.tickerColumn, inner.height());
  // The floor of 0 keeps the width from turning negative on very slim cards, which for the compact
  // insider layout means below 198.
  const QRectF leftColumn(inner.left(), inner.top(), std::max(0.0, tickerColumn.left() - layout.gap - inner.left()), inner.height());
  return {leftColumn, tickerColumn, rightColumn};
}

// Flush with the column's top right corner and never wider than the column.
QRectF cardBadge(const QRectF &right, const TradeBadge &badge, const RecentTradeCardLayout &layout, const AppTheme &theme) {
  const QSizeF size = activity::tradeBadgeSize(badge, theme, layout.badgePadding);
  const double w = std::min(size.width(), right.width());
  return QRectF(right.right() - w, right.top(), w, size.height());
}

}  // namespace

// Takes the card's width, not the row's: a 391 wide row leaves 359 and is compact, a 392 wide row
// leaves 360 and is narrow. The values are positional and follow the field order of
// RecentTradeCardLayout, so a field moved or inserted there shifts them here.
RecentTradeCardLayout recentTradeCardLayout(double w) {
  if (w < 360) {
    return {RecentCardWidth::compact, TradeDateForm::short_, 8, 66, 92, 96, 8, ShareUnits::short_, 64, true, true};
  }
  if (w < 430) {
    return {RecentCardWidth::narrow, TradeDateForm::short_, 12, 76, 100, 108, 8, ShareUnits::short_, 72, true, false};
  }
  return {RecentCardWidth::wide, TradeDateForm::full, 12, 92, 124, 136, 10, ShareUnits::full, 80, false, false};
}

// The gap is taken off the bottom only, so a card starts at its row's top edge.
QRectF recentTradeCardRect(const QRectF &row) {
  return row.adjusted(kCardSide, 0, -kCardSide, -kCardGap);
}

RecentInsiderCardPainter::RecentInsiderCardPainter(const RecordListModel<InsiderTrading> *model, RecentCardSources sources)
    : model_(model), sources_(std::move(sources)) {}

// The same for every row, whatever its record or width. The job title's line is counted even for
// trades that have none, and so is the money line.
int RecentInsiderCardPainter::rowHeight(const QModelIndex &, int) const {
  const AppTheme &theme = themeOf(nullptr);
  const double left = cardLine(theme, 14, 600) + 2 * (cardLine(theme, 12, 400) + 2);
  // The badge, the gap of 4 that paintRow leaves under it, then the shares and the money line.
  const double right = cardLine(theme, 12, 700) + 6 + 4 + 2 * cardLine(theme, 12, 600);
  const double ticker = cardLine(theme, 12, 700) + 4 + kCardSparkHeight;
  // The tallest column decides, and the sum is rounded up so that no fraction is cut off: 58.4 +
  // 24 + 8 = 90.4 becomes 91.
  return int(std::ceil(std::max({left, right, ticker}) + 2 * kCardInset + kCardGap));
}

void RecentInsiderCardPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const InsiderTrading *trade = model_->recordAt(row.index.row());
  if (!trade) return;
  const AppTheme &theme = themeOf(row.context);
  const QRectF card = recentTradeCardRect(row.rect);
  const RecentTradeCardLayout layout = recentTradeCardLayout(card.width());
  activity::paintTradeCard(p, card, theme, row.hovered);
  const CardColumns c = cardColumns(card, layout, layout.insiderRightColumn);
  const QColor body = bodyTextColor(theme).toQColor();
  const QColor muted = mutedTextColor(theme, 0.6).toQColor();

  double y = c.left.top();
  // drawTradeLine returns the height it used, which moves y down to the next line. The rectangle
  // only gives position and width, so its height is 0.
  y += drawTradeLine(p, QRectF(c.left.left(), y, c.left.width(), 0), trade->insiderName, tradeFont(theme, 14, 600), body);
  // A missing or blank title takes no space, and the filing date moves up into its place.
  if (trade->insiderTitle && !trade->insiderTitle->trimmed().isEmpty())
    y += 2 + drawTradeLine(p, QRectF(c.left.left(), y + 2, c.left.width(), 0), *trade->insiderTitle, tradeFont(theme, 12), muted);
  drawTradeLine(p, QRectF(c.left.left(), y + 2, c.left.width(), 0),
                QStringLiteral("Filed ") + tradeDateText(trade->reportedDate, layout.dateForm), tradeFont(theme, 12), muted);

  paintTickerPanel(p, c.ticker, trade->ticker, layout, sources_, theme);

  const TradeBadge badge = insiderBadge(trade->transactionCode);
  const QRectF b = cardBadge(c.right, badge, layout, theme);
  activity::paintTradeBadge(p, b, badge, theme);
  y = b.bottom() + 4;
  y += drawTradeLine(p, QRectF(c.right.left(), y, c.right.width(), 0), formatShares(trade->shares, layout.shareUnits),
                     tradeFont(theme, 12, 500), body, Qt::AlignRight);
  // Without a value the line stays blank; the row keeps its height.
  if (trade->value)
    drawTradeLine(p, QRectF(c.right.left(), y, c.right.width(), 0), insiderMoneyText(*trade->value), tradeFont(theme, 12, 600),
                  theme.scheme.primary.toQColor(), Qt::AlignRight);
}

RecentSenateCardPainter::RecentSenateCardPainter(const RecordListModel<CongressionalTrading> *model, RecentCardSources sources)
    : model_(model), sources_(std::move(sources)) {}

int RecentSenateCardPainter::rowHeight(const QModelIndex &, int) const {
  const AppTheme &theme = themeOf(nullptr);
  const double left = cardLine(theme, 14, 600) + 2 + cardLine(theme, 12, 400);
  // Three text lines stand under the badge here, against two on the insider card: amount,
  // transaction date and disclosure date.
  const double right = cardLine(theme, 12, 700) + 6 + 4 + cardLine(theme, 12, 500) + 2 * cardLine(theme, 12, 400);
  const double ticker = cardLine(theme, 12, 700) + 4 + kCardSparkHeight;
  return int(std::ceil(std::max({left, right, ticker}) + 2 * kCardInset + kCardGap));
}

// Draws in the same order as the insider card, but with the wider senate column and a left side of
// two lines, neither of them optional.
void RecentSenateCardPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const CongressionalTrading *trade = model_->recordAt(row.index.row());
  if (!trade) return;
  const AppTheme &theme = themeOf(row.context);
  const QRectF card = recentTradeCardRect(row.rect);
  const RecentTradeCardLayout layout = recentTradeCardLayout(card.width());
  activity::paintTradeCard(p, card, theme, row.hovered);
  const CardColumns c = cardColumns(card, layout, layout.senateRightColumn);
  const QColor body = bodyTextColor(theme).toQColor();
  const QColor muted = mutedTextColor(theme, 0.6).toQColor();

  double y = c.left.top();
  y += drawTradeLine(p, QRectF(c.left.left(), y, c.left.width(), 0), trade->fullName(), tradeFont(theme, 14, 600), body);
  drawTradeLine(p, QRectF(c.left.left(), y + 2, c.left.width(), 0), congressionalSubtitle(*trade, QStringLiteral(" \u2022 ")),
                tradeFont(theme, 12), muted);

  paintTickerPanel(p, c.ticker, trade->ticker, layout, sources_, theme);

  const TradeBadge badge = congressionalBadge(trade->transactionType);
  const QRectF b = cardBadge(c.right, badge, layout, theme);
  activity::paintTradeBadge(p, b, badge, theme);
  y = b.bottom() + 4;
  // The three lines follow each other without extra gaps, each starting where the one before
  // ended; rowHeight counts them the same way.
  y += drawTradeLine(p, QRectF(c.right.left(), y, c.right.width(), 0), recentTradeAmountText(*trade), tradeFont(theme, 12, 500),
                     body, Qt::AlignRight);
  y += drawTradeLine(p, QRectF(c.right.left(), y, c.right.width(), 0),
                     QStringLiteral("Tx ") + tradeDateText(trade->transactionDate, layout.dateForm), tradeFont(theme, 12), muted,
                     Qt::AlignRight);
  drawTradeLine(p, QRectF(c.right.left(), y, c.right.width(), 0),
                QStringLiteral("Disc ") + tradeDateText(trade->disclosureDate, layout.dateForm), tradeFont(theme, 12), muted,
                Qt::AlignRight);
}

}  // namespace tarvolo
