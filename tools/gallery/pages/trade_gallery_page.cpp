/*
 * Builds the trade gallery page from fixed sample data, so nothing here loads or waits for a
 * backend. The page function hands tradePane to galleryThemePanes as a callback, and each call of
 * tradePane yields one self-contained column for the theme it is given. The ladder and both detail
 * cards in a column read the same sample trade, so their figures can be compared with each other.
 */
#include "trade_gallery_page.h"

#include "gallery_theme_panes.h"

#include "features/options/strategy_filter_options/widgets/filter_option_row.h"
#include "features/options/trade_details/widgets/trade_detail_card.h"
#include "features/options/trade_details/widgets/trade_detail_rows.h"
#include "widgets/trading/earnings_display.h"
#include "themes/apply_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_painter.h"
#include "widgets/trading/trade_strikes_ladder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr int kTradeGalleryMargin = 16;
constexpr int kTradeGalleryGap = 12;

// The figures are typed in, not computed, so change them together. The premiums 1.2 + 1.1 give the
// 2.3 maximum profit, and the break-evens lie that far outside the strikes: 95 - 2.3 = 92.7 and
// 105 + 2.3 = 107.3.
Trade galleryStrangle() {
  Trade t;
  t.id = QStringLiteral("gallery-1");
  t.ticker = QStringLiteral("AAPL");
  t.type = TradeType::MULTI_LEG;
  t.entryDate = DateTime::utc(2026, 1, 5, 14, 30);
  const auto leg = [](LegAction action, const char *type, double strike, double premium) {
    TradeLegV2 l;
    l.action = action;
    l.quantity = 1;
    l.optionType = QString::fromLatin1(type);
    l.strike = strike;
    l.premium = premium;
    l.expiration = DateTime::utc(2026, 3, 20, 20);
    return l;
  };
  t.legs = {leg(LegAction::SELL, "PUT", 95, 1.2), leg(LegAction::SELL, "CALL", 105, 1.1)};
  t.maxLoss = -1;
  t.maxProfit = 2.3;
  t.probabilityOfProfit = 64;
  t.breakEvenPrices = std::vector<double>{92.7, 107.3};
  t.tradeRating = 7.4;
  t.profitToDebitRatio = 0.42;
  return t;
}

QWidget *tradePane(const AppTheme &theme, const QString &name, QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setProperty("galleryTheme", name);
  applyTheme(*w, theme);
  // A plain child widget does not fill its own background by default, so without this the parent's
  // would show through behind the pane.
  w->setAutoFillBackground(true);
  auto *column = new QVBoxLayout(w);
  column->setContentsMargins(kTradeGalleryMargin, kTradeGalleryMargin, kTradeGalleryMargin, kTradeGalleryMargin);
  column->setSpacing(kTradeGalleryGap);
  // Labels are appended at the point of the call, so each call must come just before the widgets
  // it heads.
  const auto section = [&](const QString &text) {
    auto *label = new QLabel(text, w);
    applyTextStyle(label, sectionTitleTextStyle(theme), theme);
    column->addWidget(label);
  };
  section(name + QStringLiteral(": filter option rows"));
  const StrategyFilterOption options = StrategyFilterOption::defaultsFor(QStringLiteral("SHORT_IRON_CONDOR"));
  int shown = 0;
  for (const FilterDisplayField &field : options.displayFields()) {
    // The old value is compared, so fields 0, 1 and 2 get rows and the fourth ends the loop; a
    // shorter list simply shows fewer.
    if (shown++ == 3) break;
    column->addWidget(new FilterOptionRow(field, {}, w));
  }
  const Trade trade = galleryStrangle();
  section(QStringLiteral("Strike ladder"));
  column->addWidget(new TradeStrikesWidget(trade, trade_strikes::Options::ladder(14), w));
  section(QStringLiteral("Trade stats (fallback rows)"));
  column->addWidget(new TradeDetailCard(fallbackTradeStatsRows(trade), w));
  section(QStringLiteral("Trade points (fallback rows)"));
  column->addWidget(new TradeDetailCard(fallbackTradePointsRows(trade), w));
  section(QStringLiteral("Earnings line"));
  column->addWidget(new EarningsDisplay(DateTime::utc(2026, 4, 30), w));
  // Takes up spare height at the bottom, keeping the sections packed at the top when the pane is
  // taller than its content.
  column->addStretch(1);
  return w;
}

}  // namespace

QWidget *makeTradeGalleryPage(QWidget *parent) { return galleryThemePanes(parent, tradePane); }

}  // namespace tarvolo
