/*
 * Lays out option-trade widgets over three made-up trades so their variants can be compared.
 * makeOptionsGalleryPage builds the trades once through galleryTrade and galleryLeg, then feeds
 * them to three blocks: strike widgets, one trade list per cell type, and a row of strategy cells.
 * Expirations are counted from the current time, so they lie ahead whenever the page is opened.
 */
#include "options_gallery_page.h"

#include "widgets/trading/trades_list/trades_list_widget.h"
#include "widgets/trading/strategy_cell.h"
#include "widgets/trading/trade_strikes_ladder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Gallery layout values: this page is a viewer, not part of the app.
constexpr int kOptionsGap = 14;
constexpr int kOptionsMargin = 16;
constexpr int kOptionsListHeight = 260;

// Builds a leg with a quantity of 1; fields not set here keep TradeLegV2's defaults.
TradeLegV2 galleryLeg(LegAction action, const char *type, double strike, const DateTime &expiry, double premium) {
  TradeLegV2 leg;
  leg.action = action;
  leg.quantity = 1;
  leg.optionType = QString::fromLatin1(type);
  leg.strike = strike;
  leg.expiration = expiry;
  leg.premium = premium;
  return leg;
}

Trade galleryTrade(const char *id, const char *ticker, const char *type, std::vector<TradeLegV2> legs, bool ok) {
  Trade t;
  t.id = QString::fromLatin1(id);
  t.ticker = QString::fromLatin1(ticker);
  t.strategyType = QString::fromLatin1(type);
  t.legs = std::move(legs);
  // These figures are the same for each sample and do not follow from the legs: the condor's
  // premiums net to 1.6 + 1.4 - 0.8 - 0.7 = 1.5, yet its entry price is 1.85.
  t.entryPrice = 1.85;
  t.expectedReturn = 12.5;
  t.underlyingPriceAtEntry = 187.2;
  t.isOK = ok;
  // One clock reading is chained into all three dates, so they agree exactly.
  t.createdAt = t.updatedAt = t.entryDate = DateTime::now();
  return t;
}

}  // namespace

QWidget *makeOptionsGalleryPage(QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(kOptionsMargin, kOptionsMargin, kOptionsMargin, kOptionsMargin);
  column->setSpacing(kOptionsGap);
  // Despite the names, these are simply 30 and 58 days from now, in whatever months those fall.
  const DateTime march = DateTime::now().addDays(30);
  const DateTime april = DateTime::now().addDays(58);
  // The puts expire in 30 days and the calls in 58, so this sample carries two expirations, while
  // the strangle's legs share one.
  const Trade condor = galleryTrade("g1", "AAPL", "SHORT_IRON_CONDOR",
                                    {galleryLeg(LegAction::BUY, "PUT", 170, march, 0.8), galleryLeg(LegAction::SELL, "PUT", 175, march, 1.6),
                                     galleryLeg(LegAction::SELL, "CALL", 200, april, 1.4), galleryLeg(LegAction::BUY, "CALL", 205, april, 0.7)},
                                    true);
  const Trade strangle = galleryTrade("g2", "MSFT", "SHORT_STRANGLE",
                                      {galleryLeg(LegAction::SELL, "PUT", 95, march, 1.1), galleryLeg(LegAction::SELL, "CALL", 105, march, 1.3)},
                                      false);
  const Trade put = galleryTrade("g3", "KO", "SHORT_PUT", {galleryLeg(LegAction::SELL, "PUT", 58, march, 0.55)}, true);

  column->addWidget(new QLabel(QStringLiteral("Strikes: ladder, leg lines, tags, a row of tags"), content));
  auto *strikes = new QHBoxLayout;
  strikes->addWidget(new TradeStrikesWidget(condor, trade_strikes::Options::ladder(14), content), 1);
  strikes->addWidget(new TradeStrikesWidget(condor, trade_strikes::Options::list(), content));
  strikes->addWidget(new TradeStrikesWidget(strangle, trade_strikes::Options::tags(14), content));
  strikes->addWidget(new TradeStrikesWidget(condor, trade_strikes::Options::row(14), content));
  column->addLayout(strikes);

  const QList<Trade> trades = {condor, strangle, put};
  for (TradeCellType type : {TradeCellType::mobileCell, TradeCellType::desktopRow, TradeCellType::desktopCard}) {
    auto *list = new TradesListWidget(trades, type, nullptr, {}, content);
    // Keeps the column from squeezing the lists; when the content gets taller than the viewport,
    // the outer area scrolls instead.
    list->setMinimumHeight(kOptionsListHeight);
    column->addWidget(list);
  }

  auto *cells = new QHBoxLayout;
  for (const char *id : {"SHORT_PUT", "SHORT_STRANGLE", "LONG_CALL"}) {
    // Wrapping the id in QByteArray compares text; two bare char pointers would compare addresses.
    // The flag is true for the strangle only. LONG_CALL has no trade of its type in the list,
    // unlike the other two ids.
    cells->addWidget(new StrategyCell(true, QByteArray(id) == "SHORT_STRANGLE", true, {}, {}, true, true,
                                      std::shared_ptr<const Strategy>(Strategy::fromId(QString::fromLatin1(id))), trades, false, content));
  }
  column->addLayout(cells);
  column->addStretch(1);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace tarvolo
