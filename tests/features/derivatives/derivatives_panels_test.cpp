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

QImage rendered(DerivativesPanel &panel) {
  panel.resize(panel.width(), panel.heightForWidth(panel.width()));
  QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  panel.render(&image);
  return image;
}

// Rows are kept as pictures between frames: a panel that showed other
// figures, or showed them at another width, paints exactly what a new panel
// given the last frame paints (no stale row, none left at its old place).
TEST(DerivativesPanels, RepaintedRowsMatchAFreshPanel) {
  std::vector<DerivativesSnapshot> entries;
  for (int i = 0; i < 4; ++i) {
    DerivativesSnapshot s = market(1000 * i);
    s.exchanges[0].fundingRate = 0.0001 * (i + 1);
    s.exchanges[1].openInterestUsd = 1e6 * (i % 2 + 1);
    entries.push_back(s);
  }
  const DerivativesHistory before(std::vector<DerivativesSnapshot>(entries.begin(), entries.end() - 1));
  const DerivativesHistory after(entries);
  DerivativesSnapshot shorter = entries.back();
  shorter.aggregates.fundingWeighted.reset();  // one line fewer: the rows below move up
  const struct {
    const char *name;
    int firstWidth;
    const DerivativesSnapshot *last;
  } cases[] = {{"new values", 420, &entries.back()}, {"rows moved", 420, &shorter}, {"width changed", 300, &entries.back()}};
  for (const auto &c : cases) {
    FundingOiPanel shown;
    shown.resize(c.firstWidth, 10);
    shown.setData(entries[2], before);
    rendered(shown);
    shown.resize(420, 10);
    shown.setData(*c.last, after);
    FundingOiPanel fresh;
    fresh.resize(420, 10);
    fresh.setData(*c.last, after);
    EXPECT_EQ(rendered(shown), rendered(fresh)) << c.name;
  }
}

// The rows of column x that a mini line's picture covers (any alpha).
std::vector<int> coveredRows(const QImage &image, int x) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (qAlpha(image.pixel(x, y)) > 0) rows.push_back(y);
  return rows;
}

// A mini line is a 2 px line at any number of points: a flat series runs
// through the middle, every spike of 1,800 entries reaches its edge at its
// place, the line keeps its ends, and too few values draw nothing.
TEST(DerivativesPanels, MiniLinesKeepPeaksEndsAndThickness) {
  const style::Argb color{0xFF3366CC};
  EXPECT_TRUE(sparklineImage(QSizeF(100, 20), {1.0}, color, 1).isNull());

  const QImage flat = sparklineImage(QSizeF(100, 20), std::vector<double>(1800, 3.0), color, 1);
  ASSERT_FALSE(flat.isNull());
  for (const int x : {0, 1, 50, 99}) EXPECT_EQ(coveredRows(flat, x), (std::vector<int>{9, 10})) << x;
  EXPECT_EQ(flat.pixel(50, 9), QColor::fromRgba(color.value).rgba());

  std::vector<double> many(1800);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = std::sin(double(i) / 50.0);
  many[900] = 5;    // one spike up, in the middle
  many[1350] = -4;  // one down, at three quarters
  for (const qreal dpr : {1.0, 2.0}) {
    const QImage line = sparklineImage(QSizeF(528, 40), many, color, dpr);
    ASSERT_EQ(line.size(), QSize(int(528 * dpr), int(40 * dpr)));
    const int middle = int(1 + 526 * 900 / 1799.0 * dpr), quarter = int(1 + 526 * 1350 / 1799.0 * dpr);
    EXPECT_EQ(coveredRows(line, middle).front(), 0) << dpr;
    EXPECT_EQ(coveredRows(line, quarter).back(), line.height() - 1) << dpr;
    // Away from the spikes the line stays between them, a column apart it is drawn.
    EXPECT_GT(coveredRows(line, int(100 * dpr)).front(), int(dpr));
    for (int x = int(dpr); x < line.width() - int(dpr); ++x) EXPECT_FALSE(coveredRows(line, x).empty()) << x;
  }
}

// A row's mini line is written straight into the panel's picture of its
// rows: it must look exactly as the line's own picture drawn there by the
// raster engine, translucent venue colours included, and stay inside the
// picture where its box runs over the edge.
TEST(DerivativesPanels, MiniLinesWrittenIntoARowMatchTheirPictureDrawnThere) {
  const QRgb ground = 0xFF2B274D;
  std::vector<double> jagged(1800);
  for (std::size_t i = 0; i < jagged.size(); ++i) jagged[i] = std::sin(double(i) * 0.714) + (i % 97 == 0 ? 3 : 0);
  const struct {
    const char *name;
    style::Argb color;
    QPoint origin;
  } cases[] = {{"opaque", style::Argb{0xFF3366CC}, QPoint(4, 2)},
               {"translucent", style::Argb{0xFF3366CC}.withAlpha(0.7), QPoint(4, 2)},
               {"over the edges", style::Argb{0xFFCC6633}.withAlpha(0.85), QPoint(-6, 30)}};
  for (const auto &c : cases) {
    QImage written(540, 60, QImage::Format_ARGB32_Premultiplied);
    written.fill(ground);
    QImage drawn = written.copy();
    drawSparkline(written, c.origin, QSizeF(528, 40), jagged, c.color, 1.0, ground);
    QPainter p(&drawn);
    p.drawImage(c.origin, sparklineImage(QSizeF(528, 40), jagged, c.color, 1.0));
    p.end();
    EXPECT_EQ(written, drawn) << c.name;
  }
}

}  // namespace
}  // namespace tarvolo
