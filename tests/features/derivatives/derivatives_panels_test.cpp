#include "features/derivatives/blocs/derivatives_state.h"
#include "features/derivatives/widgets/derivatives_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

namespace tarvolo {
namespace {

DerivativesExchangeSnapshot venue(const char *id, double funding, double oi, double basis) {
  DerivativesExchangeSnapshot e;
  e.id = QString::fromLatin1(id);
  e.name = e.id.toUpper();
  e.fundingRate = funding;
  e.openInterestUsd = oi;
  e.basis = basis;
  e.spd = 0.25;
  e.dominance = DerivativesDominance{0.5, 0.5, 50, true};
  return e;
}

DerivativesSnapshot market(std::int64_t ts) {
  DerivativesSnapshot s;
  s.ts = ts;
  s.spotIndex = 97000;
  s.exchanges = {venue("binance", 0.0001, 1234567890, 0.001), venue("okx", 0.0002, 999.5, 0.002)};
  s.aggregates.fundingWeighted = 0.000123;
  s.aggregates.spotPerpDivergenceComposite = 0.51;
  s.aggregates.liquidationCoverage = DerivativesCoverage{3, 4};
  DerivativesLiquidation l;
  l.clusters = {{98250.4, QStringLiteral("short"), 86.6}};
  l.bins = {{96000, 1}, {98000, 3}};
  s.liquidation = l;
  return s;
}

bool has(const QStringList &texts, const char *text) { return texts.contains(QString::fromUtf8(text)); }

TEST(DerivativesPanels, ShowTheirFiguresThroughTheSharedFormats) {
  const DerivativesSnapshot s = market(1000);
  const DerivativesHistory history(std::vector<DerivativesSnapshot>{s});
  FundingOiPanel funding;
  funding.setData(s, history);
  SpotPerpDivergencePanel divergence;
  divergence.setData(s, history);
  LiquidationPanel liquidation;
  DerivativesMetadata m;
  m.rollingWindowSamples = 1440;
  m.liquidationK = 0.8;
  liquidation.setData(s.liquidation, s.aggregates.liquidationCoverage, m);
  const struct {
    const DerivativesPanel *panel;
    const char *text;
  } shown[] = {
      {&funding, "Weighted funding: 0.0123%"},
      {&funding, "OI: 1.23B"},
      {&funding, "OI: 999.50"},
      {&divergence, "Crowded longs risk"},
      {&divergence, "SPD: 0.25"},
      {&liquidation, "Coverage: 3/4 exchanges"},
      {&liquidation, "Vol input: rolling return vol (window: 1,440 samples)"},
      {&liquidation, "Calibrated heuristic (k=0.800, rolling-return vol)"},
      {&liquidation, "SHORT 98250 (87)"},
  };
  for (const auto &c : shown) EXPECT_TRUE(has(c.panel->texts(), c.text)) << c.text << "\n" << c.panel->texts().join('\n').toStdString();

  // Without a spot index every venue says so, and the signal too.
  DerivativesSnapshot noSpot = s;
  noSpot.spotIndex.reset();
  divergence.setData(noSpot, history);
  EXPECT_EQ(divergence.texts().count(QStringLiteral("SPD: Spot index unavailable")), 2);
  EXPECT_TRUE(has(divergence.texts(), "Spot index unavailable"));
  EXPECT_FALSE(has(divergence.texts(), "Crowded longs risk"));
}

// A live frame updates the panels in place: an equal frame asks for no
// repaint, and a venue's mini line follows its id, not its place in the list.
TEST(DerivativesPanels, EqualFramesChangeNothingAndMiniLinesFollowTheVenueId) {
  std::vector<DerivativesSnapshot> entries;
  for (int i = 0; i < 3; ++i) {
    DerivativesSnapshot s = market(1000 * i);
    s.exchanges[0].fundingRate = 0.001 * (i + 1);  // binance rises
    s.exchanges[1].fundingRate = -0.001 * (i + 1);  // okx falls
    if (i == 1) std::swap(s.exchanges[0], s.exchanges[1]);
    entries.push_back(s);
  }
  const DerivativesHistory history(entries);
  FundingOiPanel panel;
  panel.resize(400, 600);
  panel.setData(entries.back(), history);
  const int asked = panel.repaintsAsked();
  panel.setData(entries.back(), history);
  EXPECT_EQ(panel.repaintsAsked(), asked);

  std::vector<std::vector<double>> lines;
  for (const DerivativesPanelItem &item : panel.items())
    if (item.kind == DerivativesPanelItem::Kind::sparkline) lines.push_back(item.values);
  ASSERT_EQ(lines.size(), 4u);  // funding and OI of two venues
  EXPECT_EQ(lines[0], (std::vector<double>{0.001, 0.002, 0.003}));
  EXPECT_EQ(lines[2], (std::vector<double>{-0.001, -0.002, -0.003}));

  // And it paints (the stripe and the lines) without a widget per row.
  EXPECT_TRUE(panel.findChildren<QWidget *>().isEmpty());
  QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  panel.render(&image);
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) painted += image.pixel(x, y) != QColor(Qt::black).rgb() ? 1 : 0;
  EXPECT_GT(painted, 1000);
}

// A mini line of 1,800 entries draws two points a pixel column at most and
// keeps its ends, its peaks and its scale.
TEST(DerivativesPanels, MiniLinesDrawAtMostTwoPointsAColumn) {
  const std::vector<double> few{1, 3, 2};
  EXPECT_EQ(sparklineColumns(few, 100), few);
  std::vector<double> many(1800);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = std::sin(double(i) / 50.0);
  many[901] = 5;    // one spike up
  many[1337] = -4;  // and one down
  many.front() = 0.25;
  many.back() = -0.5;
  for (const double width : {528.0, 100.0, 0.0}) {
    const std::vector<double> drawn = sparklineColumns(many, width);
    EXPECT_LE(drawn.size(), 2 * std::max<std::size_t>(1, std::size_t(std::ceil(width))) + 2) << width;
    EXPECT_EQ(drawn.front(), 0.25);
    EXPECT_EQ(drawn.back(), -0.5);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 5);
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), -4);
  }
  // The points keep their order: a rising series stays rising.
  std::vector<double> rising(1000);
  for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = double(i);
  const std::vector<double> drawn = sparklineColumns(rising, 50);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
}

}  // namespace
}  // namespace tarvolo
