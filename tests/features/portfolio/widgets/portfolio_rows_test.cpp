/*
 * Checks how portfolio rows turn data into texts, signs and colours, and how the widgets built on
 * them behave. Two builders supply a transaction and a holding with fixed values, and the tests
 * vary only the fields in question. The text tests call of() on the text types and need no widget.
 * The others build real widgets, and where painting matters they paint them and measure the
 * outcome.
 */
#include "features/portfolio/widgets/portfolio_holdings_tab.h"
#include "features/portfolio/widgets/portfolio_transaction_row.h"
#include "style/portfolio_palette.h"
#include "widgets/badges/portfolio_badges.h"
#include "widgets/buttons/portfolio_button.h"

#include <QImage>

#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// Fees and notes are absent by default, which differs from fees of 0 or blank notes; the tests
// pass those explicitly.
PortfolioTransactionItem portfolioTx(const char *side, double units, double price, std::optional<double> fees = std::nullopt,
                                     std::optional<QString> notes = std::nullopt) {
  PortfolioTransactionItem t;
  t.id = QStringLiteral("t1");
  t.ticker = QStringLiteral("SPY");
  t.assetType = QStringLiteral("ETF");
  t.side = QString::fromLatin1(side);
  t.units = units;
  t.pricePerUnit = price;
  t.fees = fees;
  t.notes = notes;
  t.currency = QStringLiteral("USD");
  t.executedAt = DateTime::local(2025, 3, 5, 10);
  return t;
}

TEST(PortfolioTransactionRows, TextsAndSigns) {
  struct Case {
    const char *name;
    PortfolioTransactionItem item;
    const char *amount;
    bool buy;
  };
  // The side alone decides the sign, whatever its case, and HOLD is treated like a sale. The
  // amount is units times price: 2 at 500 gives 1,000 without cents, while 1 at 10 keeps them as
  // 10.00.
  for (const Case &c : std::vector<Case>{{"buy", portfolioTx("BUY", 2, 500), "+$1,000", true},
                                         {"sell", portfolioTx("SELL", 2, 500), "-$1,000", false},
                                         {"lower-case buy", portfolioTx("buy", 2, 500), "+$1,000", true},
                                         {"hold", portfolioTx("HOLD", 1, 10), "-$10.00", false}}) {
    SCOPED_TRACE(c.name);
    const PortfolioTransactionTexts t = PortfolioTransactionTexts::of(c.item);
    EXPECT_EQ(t.amount, QString::fromLatin1(c.amount));
    EXPECT_EQ(t.buy, c.buy);
  }
  // Fees of 0 and notes of spaces only are dropped, as if they had not been given.
  const PortfolioTransactionTexts plain = PortfolioTransactionTexts::of(portfolioTx("BUY", 1234.5, 2, 0.0, QStringLiteral("   ")));
  EXPECT_EQ(plain.unitsLine, QStringLiteral("1,234.5 units at $2.00"));
  EXPECT_EQ(plain.title, QStringLiteral("SPY BUY"));
  EXPECT_EQ(plain.date, QStringLiteral("Mar 05, 2025"));
  EXPECT_FALSE(plain.feesLine);
  EXPECT_FALSE(plain.notes);
  const PortfolioTransactionTexts full = PortfolioTransactionTexts::of(portfolioTx("BUY", 1, 2, 1.5, QStringLiteral(" a note ")));
  EXPECT_EQ(full.feesLine, QStringLiteral("Fees $1.50"));
  // Trimming serves only to tell whether notes are blank; notes that are shown keep their outer
  // spaces.
  EXPECT_EQ(full.notes, QStringLiteral(" a note "));
  PortfolioTransactionItem undated = portfolioTx("BUY", 1, 1);
  undated.executedAt.reset();
  EXPECT_EQ(PortfolioTransactionTexts::of(undated).date, QStringLiteral("--"));
  EXPECT_EQ(portfolioSideColor(QStringLiteral("buy")), style::palette::kPortfolioGain);
  // The colours follow the same rule as the signs: any case of buy is a gain, and hold falls on
  // the loss side.
  EXPECT_EQ(portfolioSideColor(QStringLiteral("hold")), style::palette::kPortfolioLoss);
  EXPECT_EQ(portfolioAssetColor(QStringLiteral("etf")), style::palette::kPortfolioEtf);
}

TEST(PortfolioTransactionRows, TheMenuHandsTheTransactionOn) {
  PortfolioTransactionList list;
  // Both transactions have the same id, so the side is what tells them apart below.
  list.setTransactions({portfolioTx("BUY", 1, 1), portfolioTx("SELL", 2, 2)});
  QSignalSpy edits(&list, &PortfolioTransactionList::editRequested);
  QSignalSpy deletes(&list, &PortfolioTransactionList::deleteRequested);
  // Row 1 is chosen before row 0, so a list that ignored the index would hand on the BUY here.
  list.choose(1, QStringLiteral("delete"));
  list.choose(0, QStringLiteral("edit"));
  ASSERT_EQ(deletes.size(), 1);
  EXPECT_EQ(deletes[0][0].value<PortfolioTransactionItem>().side, QStringLiteral("SELL"));
  EXPECT_EQ(edits.size(), 1);
}

// Leaves the asset type unset, which the texts show as STOCK. The native value is set even when no
// currency is given.
PortfolioHolding portfolioHolding(std::optional<QString> currency, std::optional<QString> country, std::optional<QString> sector) {
  PortfolioHolding h;
  h.ticker = QStringLiteral("BRK.B");
  h.name = QStringLiteral("Berkshire");
  h.units = 1;
  h.marketValue = 500;
  h.unrealizedGainLoss = -40;
  h.allocationPct = 12.345;
  h.currency = currency;
  h.country = country;
  h.sector = sector;
  h.nativeMarketValue = 450;
  return h;
}

TEST(PortfolioHoldingRows, Texts) {
  const PortfolioHoldingTexts lower = PortfolioHoldingTexts::of(portfolioHolding(QStringLiteral("usd"), QStringLiteral("US"), std::nullopt));
  EXPECT_EQ(lower.nativeLine, QStringLiteral("Native $450.00"));  // "usd" differs from "USD" as text
  // The pill shows the currency in upper case, although the comparison behind the native line uses
  // it as it came.
  EXPECT_EQ(lower.pills, (QStringList{QStringLiteral("STOCK"), QStringLiteral("USD")}));
  EXPECT_EQ(lower.placeLine, QStringLiteral("US"));
  EXPECT_EQ(lower.unitsLine, QStringLiteral("1 units"));
  EXPECT_EQ(lower.allocation, QStringLiteral("12.35%"));
  EXPECT_EQ(lower.gain, QStringLiteral("-$40.00"));
  EXPECT_FALSE(lower.gainUp);
  const PortfolioHoldingTexts none = PortfolioHoldingTexts::of(portfolioHolding(std::nullopt, QStringLiteral("US"), QStringLiteral("Tech")));
  // Without a currency there is nothing to compare, so the native value of 450 isn't shown.
  EXPECT_FALSE(none.nativeLine);
  EXPECT_EQ(none.placeLine, QStringLiteral("US • Tech"));
  EXPECT_EQ(none.pills, QStringList{QStringLiteral("STOCK")});
  // The bullet only joins parts that exist, so with neither country nor sector the line is empty.
  EXPECT_TRUE(PortfolioHoldingTexts::of(portfolioHolding(std::nullopt, std::nullopt, std::nullopt)).placeLine.isEmpty());
}

TEST(PortfolioHoldingRows, TwoThousandHoldingsPaintOnlyTheRowsInView) {
  PortfolioDashboard dashboard;
  for (int i = 0; i < 2000; ++i) {
    PortfolioHolding h = portfolioHolding(QStringLiteral("USD"), std::nullopt, std::nullopt);
    h.ticker = QStringLiteral("T%1").arg(i);
    dashboard.holdings.append(h);
  }
  QScrollArea page;
  page.setWidgetResizable(true);
  auto *tab = new PortfolioHoldingsTab;
  // The scroll area takes ownership of the tab here, so the test doesn't delete it.
  page.setWidget(tab);
  page.resize(700, 600);
  tab->setDashboard(dashboard);
  page.show();
  // Rows are painted only once the window is exposed, so counting earlier could find none.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QApplication::processEvents();
  page.viewport()->repaint();
  QApplication::processEvents();
  // The list really has its full height, over 100 pixels a row, so the saving has to come from
  // painting only what is in view.
  EXPECT_GT(tab->list()->height(), 2000 * 100);
  const long long painted = tab->list()->rowDelegate()->paintedRows();
  EXPECT_GT(painted, 0);
  // A window 600 high holds about six such rows, so 60 leaves room for repeated paints but not for
  // the whole list.
  EXPECT_LT(painted, 60);
  EXPECT_FALSE(tab->emptyCard()->isVisible());
  tab->setDashboard(PortfolioDashboard{});
  EXPECT_TRUE(tab->emptyCard()->isVisibleTo(tab));
}

// A tinted chip (its label in the colour of its faint fill) keeps the fill's
// own alpha when painted: replacing it made the pill opaque and its label
// invisible.
TEST(PortfolioButtons, ATintedFillKeepsItsAlpha) {
  const style::Argb tint = style::palette::kPortfolioEtf;
  PortfolioButton chip(style::PortfolioButton{.fill = tint.withAlpha(0.14), .label = tint, .minHeight = 30},
                       QStringLiteral("SPY"));
  chip.resize(chip.sizeHint());
  QImage image(chip.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, which would blend with the faint fill and spoil the alpha
  // read below.
  image.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, which the default flags would paint
  // beneath the chip.
  chip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // An alpha of 0.14 is about 36 out of 255, with 3 allowed for rounding; an opaque fill would
  // read 255.
  EXPECT_NEAR(qAlpha(image.pixel(chip.width() / 2, 3)), 36, 3);
}

}  // namespace
}  // namespace tarvolo
