/*
 * Draws line, bar, pie, candle and treemap charts from generated data, in one pane per theme.
 * galleryThemePanes() receives chartsPane() as its builder, and the pane feeds the generators'
 * output into chart widgets laid out on a three-column grid. All random generators have fixed
 * seeds and are created anew on each call, so with the same standard library every pane and every
 * run shows the same data and only the theme differs.
 */
#include "charts_gallery_page.h"

#include "gallery_theme_panes.h"

#include "themes/apply_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_painter.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/candles/custom_candles_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/charts/treemap/custom_datatree_graph_widget.h"
#include "widgets/charts/treemap/datatree_graph_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <random>

namespace tarvolo {

namespace {

// Gallery layout values: this page is a viewer, not part of the app.
constexpr int kChartsGap = 14;
constexpr int kChartsMargin = 16;
constexpr int kChartsLineHeight = 220;
constexpr int kChartsSmallHeight = 240;

// Returns `series` random walks of `count` weekly points, one whole series after another in a
// single list, told apart by name. One generator serves them all, so adding points to the first
// series changes the ones after it.
LinePoints linePoints(int series, int count, std::uint32_t seed) {
  static const char *names[] = {"revenue", "netIncome", "freeCashFlow", "EPS"};
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0.4, 3.0);
  LinePoints out;
  const DateTime start = DateTime::local(2019, 1, 1);
  for (int s = 0; s < series; ++s) {
    // Series start 25 apart, at 60, 85 and 110, and are scaled by 1e6 on output, so the first
    // begins near 60 million.
    double v = 60 + 25 * s;
    for (int i = 0; i < count; ++i) {
      // The mean step of 0.4 makes a walk drift upwards, by about 64 over 160 points. The floor of
      // 1 keeps values positive.
      v = std::max(1.0, v + step(rng));
      out.push_back({start.addDays(i * 7), QString::fromLatin1(names[s % 4]), v * 1e6});
    }
  }
  return out;
}

// Row can be any type that brace-initialises from a name and a number in that order; BarRow and
// PieSlice both do.
template <class Row>
std::vector<Row> nameValueRows(std::initializer_list<std::pair<const char *, double>> rows) {
  std::vector<Row> out;
  for (const auto &[n, v] : rows) out.push_back(Row{QString::fromUtf8(n), v});
  return out;
}

// Each candle opens at the previous close, so the series has no gaps. Dates advance by calendar
// day, weekends included.
std::vector<Candle> candles(int count) {
  std::mt19937 rng(11);
  std::normal_distribution<double> move(0.05, 1.6);
  std::uniform_int_distribution<long long> volume(800000, 5000000);
  std::vector<Candle> out;
  double close = 420;
  const DateTime start = DateTime::local(2023, 1, 2);
  for (int i = 0; i < count; ++i) {
    Candle c;
    c.date = start.addDays(i);
    c.open = close;
    close = std::max(10.0, close + move(rng));
    c.close = close;
    // The wicks are added outside the body as absolute values, so low <= open, close <= high holds
    // for each candle. With open 420, close 421 and a draw of -1, the high is 421.8.
    c.high = std::max(c.open, c.close) + std::abs(move(rng)) * 0.8;
    c.low = std::min(c.open, c.close) - std::abs(move(rng)) * 0.8;
    c.volume = BigInt(volume(rng));
    out.push_back(c);
  }
  return out;
}

// Flattens the sector, industry and company nesting into one node per company, 15 in all, each
// repeating its sector and industry name.
std::vector<TreemapNode> treemapRows() {
  struct Sector {
    const char *name;
    std::vector<std::pair<const char *, std::vector<const char *>>> industries;
  };
  const std::vector<Sector> sectors = {
      {"Technology", {{"Software", {"Northwind", "Contoso", "Fabrikam"}}, {"Semiconductors", {"Tailspin", "Litware"}}}},
      {"Health Care", {{"Pharma", {"Adatum", "Proseware"}}, {"Devices", {"Lucerne"}}}},
      {"Energy", {{"Oil & Gas", {"Woodgrove", "Coho"}}}},
      {"Financials", {{"Banks", {"Margie", "Trey"}}, {"Insurance", {"Wingtip"}}}},
      {"Utilities", {{"Electric", {"Alpine", "Blue Yonder"}}}},
  };
  std::mt19937 rng(5);
  // Sizes range from 20 to 900 billion, changes from -6% to +7% written as fractions.
  std::uniform_real_distribution<double> cap(2e10, 9e11), change(-0.06, 0.07);
  std::vector<TreemapNode> out;
  // A braced initialiser is evaluated left to right, so each company draws its size before its
  // change. Moving the draws into ordinary function arguments would leave that order open.
  for (const Sector &s : sectors)
    for (const auto &[industry, companies] : s.industries)
      for (const char *company : companies)
        out.push_back(TreemapNode{QString::fromUtf8(company), cap(rng), QString::fromUtf8(s.name), QString::fromUtf8(industry),
                                  change(rng)});
  return out;
}

// Puts a caption above the chart and takes it over: the chart is created without a parent, and
// from here on the box owns it.
QWidget *chartTitled(const QString &title, QWidget *chart, const AppTheme &theme, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto *label = new QLabel(title, box);
  applyTextStyle(label, eyebrowTextStyle(theme), theme);
  column->addWidget(label);
  chart->setParent(box);
  column->addWidget(chart);
  return box;
}

QWidget *chartsPane(const AppTheme &theme, const QString &name, QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setProperty("galleryTheme", name);
  applyTheme(*w, theme);
  // A child widget does not paint its own background by default; without this the parent's would
  // show through instead of the pane's theme colour.
  w->setAutoFillBackground(true);
  auto *grid = new QGridLayout(w);
  grid->setContentsMargins(kChartsMargin, kChartsMargin, kChartsMargin, kChartsMargin);
  grid->setSpacing(kChartsGap);
  auto *heading = new QLabel(name, w);
  applyTextStyle(heading, sectionTitleTextStyle(theme), theme);
  // Spans three columns, the width set by the bar and pie rows with one chart per engine.
  grid->addWidget(heading, 0, 0, 1, 3);
  // Next free grid row. Each block places its charts at `row` and moves it on after the last chart
  // in that row.
  int row = 1;

  // Line charts, three engines.
  {
    CustomLineGraphWidget::Options o;
    o.data = linePoints(3, 160, 3);
    o.enableZoom = true;
    o.showLabels = true;
    o.labelsOnTop = true;
    o.height = kChartsLineHeight;
    grid->addWidget(chartTitled(QStringLiteral("LINE · GRAMMAR ENGINE"), new CustomLineGraphWidget(o), theme, w), row++, 0, 1, 3);
    CustomLineGraphWidget::Options painter;
    painter.data = linePoints(1, 60, 8);
    painter.engine = 1;
    auto *spark = new CustomLineGraphWidget(painter);
    spark->setFixedSize(160, 50);
    // `row` is not advanced here, because the series chart below shares this row in columns 1 and
    // 2. AlignTop keeps the small chart level with its neighbour's caption.
    grid->addWidget(chartTitled(QStringLiteral("LINE · PAINTER ENGINE"), spark, theme, w), row, 0, Qt::AlignTop);
    CustomLineGraphWidget::Options series;
    series.data = linePoints(3, 120, 9);
    series.engine = 2;
    series.colors = {QColor(0xFF00BBF9), QColor(0xFFFF6464)};
    auto *seriesChart = new CustomLineGraphWidget(series);
    seriesChart->setFixedHeight(kChartsSmallHeight);
    grid->addWidget(chartTitled(QStringLiteral("LINE · SERIES ENGINE"), seriesChart, theme, w), row++, 1, 1, 2);
  }
  // A dense series: 100,000 points thinned to the pixel columns.
  {
    LinePoints dense;
    std::mt19937 rng(21);
    std::normal_distribution<double> step(0.0, 1.0);
    const DateTime start = DateTime::local(2015, 1, 1);
    double v = 500;
    for (int i = 0; i < 100000; ++i) {
      // No drift here, unlike linePoints(), and a floor of 10.
      v = std::max(10.0, v + step(rng));
      // Points are 50 minutes apart, so 100,000 of them cover about nine and a half years.
      dense.push_back({start.addSeconds(std::int64_t(i) * 3000), QStringLiteral("ticks"), v});
    }
    CustomLineGraphWidget::Options o;
    o.data = std::move(dense);
    o.height = kChartsLineHeight;
    grid->addWidget(chartTitled(QStringLiteral("LINE · 100,000 POINTS"), new CustomLineGraphWidget(o), theme, w), row++, 0,
                    1, 3);
  }
  // Bar charts.
  {
    const auto rows = nameValueRows<BarRow>({{"2019", 21e9}, {"2020", 27e9}, {"2021", 35e9}, {"2022", 41e9}, {"2023", 50e9}});
    // The engine number is also the column and the index into `titles`, so the titles must stay in
    // engine order.
    for (int engine = 0; engine < 3; ++engine) {
      CustomBarGraphWidget::Options o;
      o.data = rows;
      o.engine = engine;
      o.headroomFactor = 1.18;
      o.horizontal = false;
      auto *bar = new CustomBarGraphWidget(o);
      bar->setFixedHeight(kChartsSmallHeight);
      static const char *titles[] = {"BAR · GRAMMAR ENGINE", "BAR · PAINTER ENGINE", "BAR · SERIES ENGINE"};
      grid->addWidget(chartTitled(QString::fromUtf8(titles[engine]), bar, theme, w), row, engine);
    }
    ++row;
  }
  // Pie charts.
  {
    // "Other" is zero, so each engine is also shown with a slice that has no share.
    const auto rows = nameValueRows<PieSlice>({{"Cash", 42e9}, {"Receivables", 18e9}, {"Inventory", 9e9}, {"Property", 61e9},
                                     {"Goodwill", 24e9}, {"Other", 0}});
    CustomPieChartWidget::Options grammar{rows, 0, false, std::nullopt, std::nullopt};
    auto *g = new CustomPieChartWidget(grammar);
    g->setFixedHeight(kChartsSmallHeight);
    grid->addWidget(chartTitled(QStringLiteral("PIE · GRAMMAR ENGINE"), g, theme, w), row, 0);
    CustomPieChartWidget::Options painter{rows, 1, true, std::nullopt, std::nullopt};
    grid->addWidget(chartTitled(QStringLiteral("PIE · PAINTER ENGINE"), new CustomPieChartWidget(painter), theme, w), row, 1);
    // The options are filled by position and must follow the struct's field order. "78%" is a
    // fixed text, not computed from the rows.
    CustomPieChartWidget::Options series{rows, 2, true, 200.0, QStringLiteral("78%")};
    grid->addWidget(chartTitled(QStringLiteral("DOUGHNUT · SERIES ENGINE"), new CustomPieChartWidget(series), theme, w), row++, 2);
  }
  // Candles and treemap.
  {
    auto *c = new CustomCandlesGraphWidget(candles(260), 1, true);
    c->setFixedHeight(320);
    grid->addWidget(chartTitled(QStringLiteral("CANDLES · VOLUME · RSI"), c, theme, w), row++, 0, 1, 3);
    auto *t = new CustomDatatreeGraphWidget(treemapRows(), 0, true, QStringLiteral("S&P Sectors"));
    t->view()->setEventSink({});
    t->setFixedHeight(320);
    grid->addWidget(chartTitled(QStringLiteral("TREEMAP"), t, theme, w), row++, 0, 1, 3);
  }
  // `row` is now one past the last chart. That empty row takes the spare height and the charts
  // stay at the top.
  grid->setRowStretch(row, 1);
  return w;
}

}  // namespace

QWidget *makeChartsGalleryPage(QWidget *parent) { return galleryThemePanes(parent, chartsPane); }

}  // namespace tarvolo
