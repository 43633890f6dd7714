/*
 * Builds the portfolio screen's panels: the no-holdings state, the summary card, the performance
 * section, and the overview, exposure and clarity tabs. Widgets that take a PortfolioDashboard lay
 * themselves out from it in their constructors, with small helpers making the labels, chips and
 * cards. Afterwards resize events rearrange some of them at a width break, and user choices leave
 * through callbacks or signals. The performance section also changes by itself: it draws once from
 * the dashboard, fetches benchmark candles in the background, then draws again through the same
 * render step that series toggles use.
 */
#include "features/portfolio/widgets/portfolio_tabs.h"

#include "constants/app_constants.h"
#include "features/portfolio/widgets/portfolio_holdings_tab.h"
#include "features/portfolio/widgets/portfolio_metric_card.h"
#include "features/portfolio/widgets/portfolio_transaction_row.h"
#include "services/market/market_service.h"
#include "state/widget_load_lane.h"
#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"
#include "utils/formatting/portfolio_format.h"
#include "widgets/badges/portfolio_badges.h"
#include "widgets/badges/valuation_badge.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/buttons/toggle_chip.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// Word wrap is on for every label made here, so a figure that must stay on one line has to turn it
// off afterwards. The object name is set only when given. The theme comes from the parent, and
// several callers pass null because the label gets its place in a card later.
QLabel *tabText(const QString &text, QWidget *parent, const style::TextStyle &st, const QString &name = {}) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  if (!name.isEmpty()) label->setObjectName(name);
  applyTextStyle(label, st, themeOf(parent));
  return label;
}

QLabel *sectionTitle(const QString &text, QWidget *parent) { return tabText(text, parent, style::kPortfolioSectionTitle); }

// The name goes to the text label inside, not to the card. The label is made without a parent and
// handed to the card as its content.
QWidget *emptyCard(const QString &text, QWidget *parent, const QString &name = {}) {
  return new SurfaceCard(tabText(text, nullptr, style::kPortfolioBody, name), {}, parent);
}

style::TextStyle mutedSmall(const QWidget *context) {
  return style::kPortfolioBody.withSize(12).withColor(themeOf(context).scheme.onSurface.withAlpha(0.62));
}

// A chip: a tinted pill of a colour, or the faint white one.
QLabel *tabChip(const QString &text, QWidget *parent, std::optional<style::Argb> color = std::nullopt) {
  auto *chip = new QLabel(text, parent);
  const style::Argb c = color.value_or(style::palette::kWhite);
  // HexArgb writes the colour as #AARRGGBB, which style sheets read with its alpha. The plain
  // name() would drop the alpha and turn the faint tints into solid fills.
  const QString css = QStringLiteral("QLabel { border-radius: 12px; padding: 3px 10px; background: %1; border: 1px solid %2; color: %3; }")
                          .arg(c.withAlpha(color ? 0.12 : 0.06).toQColor().name(QColor::HexArgb),
                               c.withAlpha(color ? 0.28 : 0.12).toQColor().name(QColor::HexArgb),
                               (color ? c : themeOf(parent).scheme.onSurface).toQColor().name(QColor::HexArgb));
  chip->setStyleSheet(css);
  applyTextStyle(chip, style::kPortfolioSmallLabel.withSize(12).withWeight(600), themeOf(parent));
  return chip;
}

}  // namespace

// Makes a label short enough for a chart axis. Companies give their ticker uncut, or their key
// when there is no ticker. If that text is blank, the company falls through to its label, which is
// shortened like the others. A ticker that is present but blank does not fall back to the key.
QString exposureItemLabel(const ExposureItem &item, PortfolioExposureDimension dimension) {
  if (dimension == PortfolioExposureDimension::companies) {
    const QString ticker = (item.ticker ? *item.ticker : item.key).trimmed();
    if (!ticker.isEmpty()) return ticker;
  }
  const QString label = item.label.trimmed();
  // The limit counts the three dots as well, so the result is never longer than it. A sector such
  // as "Technology" has 10 characters against a limit of 8 and becomes "Techn...", while a country
  // of 10 characters still fits whole.
  const int limit = dimension == PortfolioExposureDimension::companies || dimension == PortfolioExposureDimension::sectors ? 8 : 10;
  if (label.size() <= limit) return label;
  // Trailing spaces go before the dots are added: the sector "Real Estate" is cut to "Real " and
  // shown as "Real...", not "Real ...".
  QString cut = label.left(limit - 3);
  while (cut.endsWith(QLatin1Char(' '))) cut.chop(1);
  return cut + QStringLiteral("...");
}

QString portfolioDimensionName(PortfolioExposureDimension dimension) {
  // There is no default case, so a compiler that checks switches can point out a dimension added
  // later. Companies break out to the final return, which also gives a value outside the enum a
  // name.
  switch (dimension) {
    case PortfolioExposureDimension::sectors: return QStringLiteral("sectors");
    case PortfolioExposureDimension::countries: return QStringLiteral("countries");
    case PortfolioExposureDimension::industries: return QStringLiteral("industries");
    case PortfolioExposureDimension::companies: break;
  }
  return QStringLiteral("companies");
}

// Only exactly 1 takes the singular, so zero reads as a plural. The count passes through double,
// which is exact for whole numbers up to 2^53.
QString portfolioPositionsText(qint64 count) {
  return formatCount(double(count)) + (count == 1 ? QStringLiteral(" position") : QStringLiteral(" positions"));
}

// What is left of 100% beside one position: 37.5 gives 62.5. A weight above 100, such as 104,
// gives 0 rather than a negative share.
double portfolioOverlapRemaining(double weight) { return std::max(0.0, 100.0 - weight); }
// The shares are printed with one decimal, so one of 0.04 would show as a row of 0.0%. Exactly
// 0.05 is still left out.
bool portfolioShowsUnknownValuation(double unknownPct) { return unknownPct > 0.05; }

// Tells how many cards each row holds: five cards give 2, 2, 1 from 920 px and five rows of one
// below that. Zero cards give an empty list. The break and the split match
// PortfolioResponsiveCards further down, so a change to one needs the other.
std::vector<int> portfolioResponsiveRows(int cards, int width) {
  std::vector<int> rows;
  const int perRow = width >= 920 ? 2 : 1;
  for (int left = cards; left > 0; left -= perRow) rows.push_back(std::min(perRow, left));
  return rows;
}

// --- no holdings ---------------------------------------------------------------

PortfolioNoHoldingsState::PortfolioNoHoldingsState(std::function<void()> onAdd, std::function<void()> onImport, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-no-holdings"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(14);
  auto *row = new QHBoxLayout;
  row->setSpacing(14);
  auto *badge = new QLabel(this);
  badge->setFixedSize(42, 42);
  badge->setAlignment(Qt::AlignCenter);
  badge->setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 18));
  badge->setText(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf200}.text());
  badge->setStyleSheet(QStringLiteral("QLabel { border-radius: 12px; background: %1; color: %2; }")
                           .arg(style::palette::kPortfolioAccent.withAlpha(0.14).toQColor().name(QColor::HexArgb),
                                style::palette::kPortfolioAccent.toQColor().name(QColor::HexArgb)));
  row->addWidget(badge);
  row->addWidget(tabText(QString::fromLatin1(kTitle), this, style::kPortfolioCardTitle.withSize(18), QStringLiteral("portfolio-no-holdings-title")), 1);
  column->addLayout(row);
  column->addWidget(tabText(QStringLiteral("Add a stock or ETF position to start tracking allocation, gain/loss, and true look-through exposure."),
                            this, style::kPortfolioBody));
  auto *buttons = new QWidget(this);
  // A flow layout lets the second button drop to a new line when the panel is too narrow for both.
  auto *flow = new FlowLayout(buttons, 12, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  auto *add = new PortfolioButton(style::kPortfolioPrimaryButton, QStringLiteral("Add First Holding"), buttons);
  add->setObjectName(QStringLiteral("portfolio-add-first"));
  auto *import = new PortfolioButton(style::kPortfolioSecondaryButton, QStringLiteral("Import CSV"), buttons);
  import->setObjectName(QStringLiteral("portfolio-empty-import"));
  flow->addWidget(add);
  flow->addWidget(import);
  // The callback is copied into the connection, so it does not depend on the constructor's
  // argument living on. An empty function is allowed, and the click then does nothing.
  connect(add, &QAbstractButton::clicked, this, [onAdd] { if (onAdd) onAdd(); });
  connect(import, &QAbstractButton::clicked, this, [onImport] { if (onImport) onImport(); });
  column->addWidget(buttons);
}

void PortfolioNoHoldingsState::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient runs from corner to corner of the current rect, so it is built anew on each paint
  // and follows a resize.
  QLinearGradient fill(rect().topLeft(), rect().bottomRight());
  fill.setColorAt(0, style::palette::kNightViolet.toQColor());
  fill.setColorAt(1, style::palette::kMidnight.toQColor());
  p.setPen(QPen(style::palette::kWhite.withAlpha(0.08).toQColor(), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
}

// --- summary card -------------------------------------------------------------------

PortfolioSummaryCard::PortfolioSummaryCard(const PortfolioDashboard &d, std::function<void()> onRecord,
                                           std::function<void()> onImport, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-summary-card"));
  const AppTheme &theme = themeOf(parent);
  // Without a portfolio the currency stays unset for the money formatter, and a missing overview
  // counts as a default one. The card is therefore built in full even from an empty dashboard.
  const std::optional<QString> base = d.portfolio ? std::optional<QString>(d.portfolio->baseCurrency) : std::nullopt;
  const PortfolioOverview overview = d.overview.value_or(PortfolioOverview{});
  // Zero counts as a gain, so a flat portfolio gets the gain colour, the upward icon and a plus
  // sign on its money figure.
  const bool gainUp = overview.unrealizedGainLoss >= 0;
  const style::Argb gain = gainUp ? style::palette::kPortfolioGain : style::palette::kPortfolioLoss;
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  top_ = new QBoxLayout(QBoxLayout::TopToBottom);
  top_->setSpacing(16);
  auto *identity = new QWidget(this);
  auto *id = new QVBoxLayout(identity);
  id->setContentsMargins(0, 0, 0, 0);
  id->setSpacing(8);
  id->addWidget(tabText(d.portfolio ? d.portfolio->name : QStringLiteral("Portfolio"), identity,
                        style::kPortfolioBody.withSize(13).withColor(style::palette::kWhite)));
  auto *figures = new QWidget(identity);
  auto *figureRow = new FlowLayout(figures, 12, 6);
  figureRow->setContentsMargins(0, 0, 0, 0);
  total_ = tabText(formatPortfolioMoney(base, overview.totalValue), figures,
                   style::kHeroFigure.withSize(34).withColor(style::palette::kWhite), QStringLiteral("portfolio-summary-total"));
  // Undoes the wrapping that tabText switches on, so the large total is not split over two lines.
  total_->setWordWrap(false);
  figureRow->addWidget(total_);
  // The sign follows the gain: "+" before a rise, a fall's own "-".
  const QString shownPct = formatPercent(overview.unrealizedGainLossPct, {.decimals = 2, .empty = QStringLiteral("--")});
  // Works on the finished text: "3.50%" becomes "+3.50%", while the "--" of a missing figure stays
  // bare. A text that already starts with "-" also keeps its own sign, even when the money gain is
  // up.
  const bool plus = gainUp && shownPct != QLatin1String("--") && !shownPct.startsWith(QLatin1Char('-'));
  const QString pct = (plus ? QStringLiteral("+") : QString()) + shownPct;
  auto *change = tabText(QString(), figures, style::kPortfolioLabel.withSize(16).withColor(gain), QStringLiteral("portfolio-summary-change"));
  // The icon and the number need different fonts within one label, which takes markup. The icon's
  // direction follows the money gain, not the percentage.
  change->setTextFormat(Qt::RichText);
  change->setText(QStringLiteral("<span style=\"font-family:'Font Awesome 6 Free'; font-weight:900\">%1</span> %2")
                      .arg(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, char32_t(gainUp ? 0xf062 : 0xf063)}.text(), pct));
  change->setWordWrap(false);
  figureRow->addWidget(change);
  id->addWidget(figures);
  auto *chipRow = new QWidget(identity);
  auto *chips = new FlowLayout(chipRow, 8, 8);
  chips->setContentsMargins(0, 0, 0, 0);
  const QString code = d.portfolio ? d.portfolio->baseCurrency : QStringLiteral("USD");
  // chips_ keeps the shown texts in order, and last() below reads back the one just added. Add to
  // the list before making the matching chip, or the chip repeats the previous text.
  chips_ << code << portfolioPositionsText(overview.holdingsCount);
  chips->addWidget(tabChip(code, chipRow));
  chips->addWidget(tabChip(chips_.last(), chipRow));
  // The default mark only helps to tell portfolios apart, so it needs more than one. An unknown
  // count is taken as 1 and shows no mark.
  if (d.portfolio && d.portfolio->isDefault && d.portfolioCount.value_or(1) > 1) {
    chips_ << QStringLiteral("Default portfolio");
    chips->addWidget(tabChip(chips_.last(), chipRow, style::palette::kPortfolioEtf));
  }
  id->addWidget(chipRow);
  top_->addWidget(identity, 1);
  auto *actions = new QWidget(this);
  auto *actionRow = new FlowLayout(actions, 12, 12);
  actionRow->setContentsMargins(0, 0, 0, 0);
  auto *record = new PortfolioButton(style::kPortfolioPrimaryButton, QStringLiteral("Record Activity"), actions);
  record->setObjectName(QStringLiteral("portfolio-record-activity"));
  auto *import = new PortfolioButton(style::kPortfolioSecondaryButton, QStringLiteral("Import CSV"), actions);
  import->setObjectName(QStringLiteral("portfolio-import-csv"));
  actionRow->addWidget(record);
  actionRow->addWidget(import);
  connect(record, &QAbstractButton::clicked, this, [onRecord] { if (onRecord) onRecord(); });
  connect(import, &QAbstractButton::clicked, this, [onImport] { if (onImport) onImport(); });
  // Stretch 0 leaves the buttons at their own width when the two parts stand side by side, and the
  // identity block, with stretch 1, takes the rest.
  top_->addWidget(actions, 0, Qt::AlignTop);
  column->addLayout(top_);
  if (d.hasMixedCurrencies()) {
    column->addWidget(new SurfaceCard(
        tabText(QStringLiteral("Mixed currencies detected (") + d.holdingCurrencies().join(QStringLiteral(", ")) +
                    QStringLiteral("). Totals are converted to ") + code + QStringLiteral(" using the latest available daily FX rates."),
                nullptr, mutedSmall(this), QStringLiteral("portfolio-mixed-currencies")),
        {}, this));
  }
  auto *metrics = new QWidget(this);
  auto *metricRow = new FlowLayout(metrics, 12, 12);
  metricRow->setContentsMargins(0, 0, 0, 0);
  // The gain colour is passed as accent and no value colour is given, so box and figure share it.
  // The other two cards have no accent and give white for the figure, which keeps their boxes
  // neutral.
  metricRow->addWidget(new PortfolioMetricCard(QStringLiteral("Unrealized"),
                                               (gainUp ? QStringLiteral("+") : QString()) + formatPortfolioMoney(base, overview.unrealizedGainLoss),
                                               gain, std::nullopt, metrics));
  metricRow->addWidget(new PortfolioMetricCard(QStringLiteral("Cost basis"), formatPortfolioMoney(base, overview.totalCostBasis),
                                               std::nullopt, style::palette::kWhite, metrics));
  metricRow->addWidget(new PortfolioMetricCard(QStringLiteral("Open positions"), formatCount(double(overview.holdingsCount)), std::nullopt,
                                               style::palette::kWhite, metrics));
  column->addWidget(metrics);
  (void)theme;
}

// Moves between the stacked form and the side-by-side one, and sizes the total to match: 34 when
// narrow, 42 from kWideWidth on. The constructor builds the narrow form.
void PortfolioSummaryCard::layOutFor(int width) {
  const bool wide = width >= kWideWidth;
  // Resize events come in long runs while a window is dragged. Leaving early when both the flag
  // and the layout direction already fit means the text style is applied again only on crossing
  // the break.
  if (wide == wide_ && top_->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  wide_ = wide;
  top_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  applyTextStyle(total_, style::kHeroFigure.withSize(wide ? 42 : 34).withColor(style::palette::kWhite), themeOf(this));
}

void PortfolioSummaryCard::resizeEvent(QResizeEvent *event) {
  layOutFor(event->size().width());
  QWidget::resizeEvent(event);
}

// --- performance ----------------------------------------------------------------------

PortfolioPerformanceSection::PortfolioPerformanceSection(const PortfolioDashboard &dashboard, std::shared_ptr<MarketService> market,
                                                         QWidget *parent)
    : QWidget(parent), dashboard_(dashboard), market_(std::move(market)), loads_(std::make_unique<WidgetLoadLane>()) {
  setObjectName(QStringLiteral("portfolio-performance"));
  // Sorted once here, because the chart lines, the benchmark period and the benchmark series are
  // all worked out from sorted_ rather than from the dashboard's own order.
  sorted_ = sortedPerformancePoints(dashboard_.performance.points);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(sectionTitle(QStringLiteral("Performance History"), this));
  auto *body = new QWidget;
  auto *in = new QVBoxLayout(body);
  in->setContentsMargins(0, 0, 0, 0);
  in->setSpacing(10);
  column->addWidget(new SurfaceCard(body, {}, this));
  if (dashboard_.performance.points.empty()) {
    in->addWidget(tabText(QStringLiteral("Performance history will appear after you record transactions."), body, style::kPortfolioBody));
    // Leaves chips_, note_ and the chart slot unbuilt and starts no load. render() recognises this
    // state by the null chips_.
    return;
  }
  const std::optional<QString> base = dashboard_.portfolio ? std::optional<QString>(dashboard_.portfolio->baseCurrency) : std::nullopt;
  const double change = dashboard_.performance.changeAmount;
  in->addWidget(tabText(portfolioChangeText(base, change), body,
                        style::kHeroFigure.withSize(28).withColor(change >= 0 ? style::palette::kPortfolioGain : style::palette::kPortfolioLoss),
                        QStringLiteral("portfolio-performance-change")));
  in->addWidget(tabText(portfolioChangePctText(dashboard_.performance.changePct), body, mutedSmall(this),
                        QStringLiteral("portfolio-performance-pct")));
  chips_ = new QWidget(body);
  // The layout installs itself on chips_ when constructed, so it needs no variable. render()
  // reaches it again through chips_->layout().
  new FlowLayout(chips_, 8, 8);
  chips_->layout()->setContentsMargins(0, 0, 0, 0);
  in->addWidget(chips_);
  note_ = tabText(QStringLiteral("SPY and VT use your portfolio cash-flow schedule for comparison."), body, mutedSmall(this));
  note_->hide();
  in->addWidget(note_);
  auto *metrics = new QWidget(body);
  auto *metricRow = new FlowLayout(metrics, 12, 12);
  metricRow->setContentsMargins(0, 0, 0, 0);
  metricRow->addWidget(new PortfolioMetricCard(QStringLiteral("Current"), formatPortfolioMoney(base, dashboard_.performance.endValue),
                                               std::nullopt, std::nullopt, metrics));
  metricRow->addWidget(new PortfolioMetricCard(QStringLiteral("Start"), formatPortfolioMoney(base, dashboard_.performance.startValue),
                                               std::nullopt, std::nullopt, metrics));
  in->addWidget(metrics);
  auto *slot = new QWidget(body);
  chartSlot_ = new QVBoxLayout(slot);
  chartSlot_->setContentsMargins(0, 0, 0, 0);
  slot->setMinimumHeight(220);
  in->addWidget(slot);
  // The order matters. render() uses the chips, the note and the chart slot, so these must exist
  // by now. Drawing before the load puts up a chart from the portfolio's own points without
  // waiting for the benchmarks, which are added by a second render.
  render();
  loadBenchmarks();
}

// Rebuilt on each call from the same inputs as render(), so the names match the chips on show,
// including benchmarks that arrived later.
QStringList PortfolioPerformanceSection::seriesNames() const {
  QStringList names;
  for (const PortfolioPerformanceSeries &s : buildChartSeries(sorted_, benchmarks_)) names << s.name;
  return names;
}

// toggleSeries works out the next hidden set from the current one, the clicked name and all the
// present names. If it hands back an equal set, nothing is redrawn and the chart is not rebuilt
// for no change.
void PortfolioPerformanceSection::toggle(const QString &name) {
  const QSet<QString> next = toggleSeries(hidden_, name, seriesNames());
  if (next == hidden_) return;
  hidden_ = next;
  render();
}

// With fewer than two points or no market service there is nothing to fetch, and the section
// counts as loaded at once. Otherwise the fetch is started and not awaited, so the constructor
// returns while it runs and the result comes in through render().
void PortfolioPerformanceSection::loadBenchmarks() {
  if (sorted_.size() < 2 || !market_) {
    loaded_ = true;
    return;
  }
  fireAndForget(fetchBenchmarks());
}

QCoro::Task<> PortfolioPerformanceSection::fetchBenchmarks() {
  // The fetch works on copies of the service pointer and the points. The start step below captures
  // these and not the widget, so fetching and building the series read none of its fields.
  std::shared_ptr<MarketService> market = market_;
  const std::vector<PortfolioDatedPoint> points = sorted_;
  // Both benchmarks at once; candles that do not load are empty lines.
  auto start = [market, points]() -> QCoro::Task<PortfolioBenchmarkData> {
    const QString period = benchmarkCandlePeriod(points);
    QCoro::Task<std::vector<Candle>> spyTask = market->getMarketCandles(QStringLiteral("SPY"), period);
    QCoro::Task<std::vector<Candle>> vtTask = market->getMarketCandles(QStringLiteral("VT"), period);
    // Both requests were made above, before the first co_await. Awaiting the first before asking
    // for the second would run them one after the other and add up their waiting times.
    std::vector<Candle> spy = co_await std::move(spyTask);
    std::vector<Candle> vt = co_await std::move(vtTask);
    PortfolioBenchmarkData data;
    data.spy = buildPerformanceSeries(points, std::move(spy));
    data.vt = buildPerformanceSeries(points, std::move(vt));
    co_return data;
  };
  // The only step that brings benchmark data into the widget. It stores the data before render(),
  // since render() derives the chips, the note and the chart from benchmarks_.
  auto apply = [this](PortfolioBenchmarkData data) {
    benchmarks_ = std::move(data);
    loaded_ = true;
    render();
  };
  // A failed load clears the benchmarks and still counts as loaded. The section then draws as it
  // did before the load, from the portfolio's points, and shows no error text.
  auto fail = [this](const LoadError &) {
    benchmarks_ = PortfolioBenchmarkData{};
    loaded_ = true;
    render();
  };
  LoadFailure how(QStringLiteral("Portfolio benchmarks failed: "));
  how.report = false;
  (void)co_await loads_->load(0, std::move(start), std::move(apply), std::move(fail), std::move(how));
}

// The load callbacks hold a raw pointer to this widget. The lane is closed in the destructor's
// body, while the members those callbacks write to still exist.
PortfolioPerformanceSection::~PortfolioPerformanceSection() { loads_->closeNow(); }

void PortfolioPerformanceSection::render() {
  // Null when the dashboard had no points, as the constructor then stopped before building the
  // chart parts.
  if (!chips_) return;
  const std::vector<PortfolioPerformanceSeries> series = buildChartSeries(sorted_, benchmarks_);
  // One chip per series; a toggle only changes the chips' looks (140 ms).
  QStringList names;
  for (const PortfolioPerformanceSeries &s : series) names << s.name;
  // Chips are rebuilt only when the list of names changes, as when benchmarks arrive. A toggle
  // leaves the names alone and takes the other branch, so the clicked chip survives and can
  // animate to its new look.
  if (names != chipNames_) {
    QLayout *flow = chips_->layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
      // takeAt hands over the layout item but not its widget, so each is disposed of separately.
      // deleteLater puts off the chip's end until control is back in the event loop, in case the
      // chip is still handling an event.
      if (QWidget *w = item->widget()) w->deleteLater();
      delete item;
    }
    chipNames_ = names;
    for (const PortfolioPerformanceSeries &s : series) {
      const style::ToggleChip look{
          .on = {.background = s.color.withAlpha(0.14), .border = s.color.withAlpha(0.32), .label = s.color, .dot = s.color},
          .off = {.background = style::palette::kWhite.withAlpha(0.04), .border = style::palette::kWhite.withAlpha(0.08),
                  .label = themeOf(this).scheme.onSurface.withAlpha(0.6), .dot = s.color.withAlpha(0.35)},
          .animationMs = 140,
          .easing = QEasingCurve::InOutCubic,
          .padding = style::Insets::symmetric(12, 6),
          .labelSize = 13,
          .labelWeight = 600,
          .minHeight = 30};
      // The starting state comes from hidden_, so a series the user has hidden stays hidden when
      // the chips are rebuilt.
      auto *chip = new ToggleChip(look, s.name, !hidden_.contains(s.name), chips_);
      chip->setObjectName(QStringLiteral("portfolio-series-") + s.name);
      // A copy, because s refers into the local series list, which is gone by the time of a click.
      const QString name = s.name;
      connect(chip, &QAbstractButton::clicked, this, [this, name] { toggle(name); });
      flow->addWidget(chip);
    }
  } else {
    // The chip's text serves as the key into hidden_, so it must stay equal to the series name. A
    // translated or decorated text would break the match.
    for (ToggleChip *chip : chips_->findChildren<ToggleChip *>(Qt::FindDirectChildrenOnly))
      chip->setOn(!hidden_.contains(chip->text()));
  }
  // The note explains the benchmark lines, so it shows as soon as one of the two has points and
  // hides again if a load leaves both empty.
  note_->setVisible(!benchmarks_.spy.empty() || !benchmarks_.vt.empty());
  // The chart of the shown series; colours in the ascending order of their names.
  std::vector<const PortfolioPerformanceSeries *> shown;
  // These are pointers into the local series list, which must not change while they are in use.
  // The points are copied into the options below, so the chart does not hold on to them.
  for (const PortfolioPerformanceSeries &s : series)
    if (!hidden_.contains(s.name)) shown.push_back(&s);
  std::vector<const PortfolioPerformanceSeries *> byName = shown;
  // The data goes in by series order but the colours by name. With "VT" ahead of "SPY" in the
  // data, the colour for "SPY" still comes first. Both lists are made from the shown series, so
  // hiding one removes its line and its colour together.
  std::sort(byName.begin(), byName.end(), [](const auto *a, const auto *b) { return a->name < b->name; });
  CustomLineGraphWidget::Options options;
  for (const PortfolioPerformanceSeries *s : shown)
    for (const PortfolioSeriesPoint &p : s->points) options.data.push_back(LinePoint{p.date, s->name, p.value});
  for (const PortfolioPerformanceSeries *s : byName) options.colors.push_back(s->color.toQColor());
  options.hideArea = true;
  options.height = 220;
  options.dateLabelFormatter = [](const DateTime &d) -> std::optional<QString> {
    return formatDate(d.toLocal().toQDateTime(), DateStyle::monthShortYear);
  };
  // A change gets a new chart instead of an update of the old one. deleteLater acts only once the
  // event loop runs again, so the old chart is hidden first, or both would take up room in the
  // slot until then.
  if (chart_) {
    chart_->hide();
    chart_->deleteLater();
  }
  chart_ = new CustomLineGraphWidget(std::move(options), style::kLineChart, chartSlot_->parentWidget());
  chart_->setObjectName(QStringLiteral("portfolio-performance-chart"));
  chart_->setMinimumHeight(220);
  chartSlot_->addWidget(chart_);
}

// --- overview --------------------------------------------------------------------------

PortfolioOverviewTab::PortfolioOverviewTab(const PortfolioDashboard &d, std::shared_ptr<MarketService> market, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-overview-tab"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  top_ = new QBoxLayout(QBoxLayout::TopToBottom);
  top_->setSpacing(18);
  performance_ = new PortfolioPerformanceSection(d, std::move(market), this);
  // The weights 7 here and 5 for the allocation share the width when side by side: at 1200 px,
  // less the gap of 18, that is roughly 690 to 492 px.
  top_->addWidget(performance_, 7);
  auto *allocation = new QWidget(this);
  auto *alloc = new QVBoxLayout(allocation);
  alloc->setContentsMargins(0, 0, 0, 0);
  alloc->setSpacing(12);
  alloc->addWidget(sectionTitle(QStringLiteral("Allocation by Holding"), allocation));
  if (d.holdings.isEmpty()) {
    alloc->addWidget(emptyCard(QStringLiteral("No holdings yet"), allocation));
  } else {
    auto *box = new QWidget;
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    std::vector<PieSlice> slices;
    // Takes the first kSlices holdings in the order received, or fewer if there are not so many.
    // The rest get neither a slice nor a chip, so the chips' percentages need not add up to 100.
    const int count = std::min<int>(kSlices, int(d.holdings.size()));
    for (int i = 0; i < count; ++i)
      slices.push_back(PieSlice{d.holdings[i].ticker, d.holdings[i].marketValue});
    slices_ = count;
    auto *pie = new CustomPieChartWidget({.data = slices, .engine = 2, .showLegend = false, .height = 180, .innerRadius = std::nullopt}, style::kPieChart, box);
    pie->setFixedHeight(280);
    boxColumn->addWidget(pie);
    auto *legend = new QWidget(box);
    auto *legendRow = new FlowLayout(legend, 8, 8);
    legendRow->setContentsMargins(0, 0, 0, 0);
    const std::vector<QColor> &colors = AppConstants::graphColors();
    for (int i = 0; i < count; ++i) {
      // The index wraps round the palette: with ten colours, slice 10 would take the first again.
      // The palette must not be empty, as the remainder by zero is undefined.
      const QColor c = colors[std::size_t(i) % colors.size()];
      legendRow->addWidget(tabChip(d.holdings[i].ticker + QLatin1Char(' ') +
                                       formatNumber(d.holdings[i].allocationPct, {.decimals = 1, .grouping = false, .empty = QStringLiteral("--")}) +
                                       QLatin1Char('%'),
                                   legend, style::Argb(c.rgba())));
    }
    boxColumn->addWidget(legend);
    alloc->addWidget(new SurfaceCard(box, {}, allocation));
  }
  alloc->addStretch(1);
  top_->addWidget(allocation, 5);
  column->addLayout(top_);
  column->addWidget(sectionTitle(QStringLiteral("Largest Holdings"), this));
  largest_ = new PortfolioHoldingList(this);
  // Takes the front of the list without sorting it, so the title holds only if the dashboard
  // supplies its holdings largest first. mid() copes with a shorter list and gives what there is.
  largest_->setHoldings(d.holdings.mid(0, kLargest));
  column->addWidget(largest_);
  // The empty card is added next to the list, not in its place. largest_ is thus set in either
  // case, and transactions_ below is handled the same way.
  if (d.holdings.isEmpty()) column->addWidget(emptyCard(QStringLiteral("No holdings yet"), this));
  column->addWidget(sectionTitle(QStringLiteral("Transaction History"), this));
  transactions_ = new PortfolioTransactionList(this);
  transactions_->setTransactions(d.transactions);
  column->addWidget(transactions_);
  if (d.transactions.isEmpty()) column->addWidget(emptyCard(QStringLiteral("No recorded activity yet."), this));
  // Signals are connected straight to signals, so an edit or delete request from a row is passed
  // on by the tab unchanged. Nothing is altered here.
  connect(transactions_, &PortfolioTransactionList::editRequested, this, &PortfolioOverviewTab::editRequested);
  connect(transactions_, &PortfolioTransactionList::deleteRequested, this, &PortfolioOverviewTab::deleteRequested);
}

// Side by side from 920 px, stacked below. Setting the direction it already has is cheap, since
// the box layout returns early in that case, so no guard is needed.
void PortfolioOverviewTab::resizeEvent(QResizeEvent *event) {
  top_->setDirection(event->size().width() >= 920 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  QWidget::resizeEvent(event);
}

// --- exposure --------------------------------------------------------------------------

PortfolioExposureTabView::PortfolioExposureTabView(const PortfolioDashboard &d, PortfolioExposureDimension dimension,
                                                   std::function<void(PortfolioExposureDimension)> onDimension, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-exposure-tab"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  using Dim = PortfolioExposureDimension;
  PillSegmentRow<Dim>::Segments segments{{Dim::companies, QStringLiteral("Companies")},
                                         {Dim::sectors, QStringLiteral("Sectors")},
                                         {Dim::countries, QStringLiteral("Countries")},
                                         {Dim::industries, QStringLiteral("Industries")}};
  // A choice is only reported. The view goes on showing the dimension it was built with, and it is
  // up to the receiver of the callback to put up a view for the new one.
  auto *switcher = new PillSegmentRow<Dim>(std::move(segments), dimension, [onDimension](const Dim &dim) {
    if (onDimension) onDimension(dim);
  }, this);
  switcher->setObjectName(QStringLiteral("portfolio-exposure-dimensions"));
  column->addWidget(switcher);
  // Stands before the check for empty items, so country insights appear even when there are no
  // country figures to chart.
  if (dimension == Dim::countries && !d.exposure.insights.isEmpty()) {
    auto *box = new QWidget;
    auto *in = new QVBoxLayout(box);
    in->setContentsMargins(0, 0, 0, 0);
    in->addWidget(tabText(QStringLiteral("Country insights"), box, style::kPortfolioCardTitle));
    for (const QString &insight : d.exposure.insights) in->addWidget(tabText(insight, box, style::kPortfolioBody));
    column->addWidget(new SurfaceCard(box, {}, this));
  }
  const std::vector<ExposureItem> &items = d.exposure.items(dimension);
  const std::optional<QString> base = d.portfolio ? std::optional<QString>(d.portfolio->baseCurrency) : std::nullopt;
  // Everything below reads the first item, which does not exist in an empty list, so the view ends
  // here with a card in place of the chart and rows.
  if (items.empty()) {
    column->addWidget(emptyCard(QStringLiteral("Exposure unavailable"), this));
    return;
  }
  std::vector<BarRow> bars;
  bars_ = std::min<int>(kBars, int(items.size()));
  for (int i = 0; i < bars_; ++i)
    bars.push_back(BarRow{exposureItemLabel(items[std::size_t(i)], dimension), items[std::size_t(i)].percentage});
  auto *chart = new CustomBarGraphWidget({.data = bars, .engine = 0, .barWidth = 22, .horizontal = true,
                                          .numberFormat = [](double v) { return formatPortfolioPercent(v); },
                                          .headroomFactor = 1.1, .minValue = 0.0},
                                         style::kBarChart);
  chart->setFixedHeight(280);
  column->addWidget(new SurfaceCard(chart, {}, this));
  // Takes the first item as the top one without comparing, so the items must arrive with the
  // largest share first. The bars and rows, cut off at kBars and kRows, rely on the same order.
  const ExposureItem &top = items.front();
  auto *chip = tabChip(QStringLiteral("Top exposure: ") + top.label + QLatin1Char(' ') +
                           formatNumber(top.percentage, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")}) + QLatin1Char('%'),
                       this, style::palette::kPortfolioEtf);
  chip->setObjectName(QStringLiteral("portfolio-top-exposure"));
  column->addWidget(chip, 0, Qt::AlignLeft);
  rows_ = std::min<int>(kRows, int(items.size()));
  for (int i = 0; i < rows_; ++i) {
    const ExposureItem &item = items[std::size_t(i)];
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(tabText(item.label, row, style::kPortfolioLabel));
    CurrencyFormatOptions money;
    money.compact = true;
    // Stays unset without a portfolio, which leaves the choice of currency to formatCurrency.
    money.currencyCode = base;
    left->addWidget(tabText(formatCurrency(item.value, money), row, mutedSmall(this)));
    if (item.valuation) left->addWidget(new ValuationBadge(*item.valuation, row), 0, Qt::AlignLeft);
    h->addLayout(left, 1);
    h->addWidget(tabText(formatNumber(item.percentage, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")}) + QLatin1Char('%'),
                         row, style::kPortfolioLabel.withSize(16).withColor(style::palette::kPortfolioExposure).withTabularFigures()));
    column->addWidget(new SurfaceCard(row, {}, this));
  }
}

// --- clarity ----------------------------------------------------------------------------

namespace {

// Takes a body built without a parent and moves it into the card, so the body's life is tied to
// the card from then on. With a null parent the card itself belongs to nobody until the caller
// places it.
QWidget *clarityCard(const QString &title, QWidget *body, QWidget *parent) {
  auto *box = new QWidget;
  auto *in = new QVBoxLayout(box);
  in->setContentsMargins(0, 0, 0, 0);
  in->setSpacing(10);
  in->addWidget(tabText(title, box, style::kPortfolioCardTitle.withSize(17)));
  body->setParent(box);
  in->addWidget(body);
  return new SurfaceCard(box, {}, parent);
}

// The labels stretch and the values do not, so the values line up at the right edge. Each line's
// layout is made without a parent and is taken over by the column on addLayout, while the labels
// belong to the returned widget from the start.
QWidget *clarityRows(const std::vector<std::pair<QString, QString>> &rows, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *grid = new QVBoxLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(8);
  for (const auto &[label, value] : rows) {
    auto *h = new QHBoxLayout;
    h->addWidget(tabText(label, w, style::kPortfolioBody), 1);
    h->addWidget(tabText(value, w, style::kPortfolioLabel.withTabularFigures()));
    grid->addLayout(h);
  }
  return w;
}

QString pct1(double v) { return formatNumber(v, {.decimals = 1, .grouping = false, .empty = QStringLiteral("--")}) + QLatin1Char('%'); }

// Two to a row from 920, one under the other below.
class PortfolioResponsiveCards : public QWidget {
 public:
  // Takes over the cards, which are usually built without a parent: setParent makes this widget
  // their owner. It starts with one column, and the first resize event puts in the second if there
  // is room.
  PortfolioResponsiveCards(std::vector<QWidget *> cards, QWidget *parent) : QWidget(parent), cards_(std::move(cards)) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    for (QWidget *c : cards_) c->setParent(this);
    place(1);
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    place(event->size().width() >= 920 ? 2 : 1);
    QWidget::resizeEvent(event);
  }

 private:
  // Does nothing unless the number of columns changes. perRow_ starts at 0, which matches neither
  // form, so the constructor's call gets through and places the cards for the first time.
  void place(int perRow) {
    if (perRow == perRow_) return;
    perRow_ = perRow;
    // removeWidget takes a card out of the grid but neither deletes nor hides it, so the same
    // widgets can be placed again. Without this a card would still hold its old cell.
    for (QWidget *c : cards_) grid_->removeWidget(c);
    // The row is the quotient and the column the remainder: card 3 goes to row 1, column 1 with
    // two to a row, and to row 3, column 0 with one.
    for (std::size_t i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], int(i) / perRow, int(i) % perRow, Qt::AlignTop);
    grid_->setColumnStretch(0, 1);
    // In the single-column form the second column is empty, and stretch 0 keeps it from taking
    // half the width.
    grid_->setColumnStretch(1, perRow == 2 ? 1 : 0);
  }
  std::vector<QWidget *> cards_;
  QGridLayout *grid_ = nullptr;
  int perRow_ = 0;
};

}  // namespace

PortfolioClarityTab::PortfolioClarityTab(const PortfolioDashboard &d, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-clarity-tab"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const PortfolioClarity &c = d.clarity;
  // Gives a name and a share even when there is no item: "--" and a share of 0. The three lines of
  // the card are thus always there, and the name is joined to the caption on the left.
  const auto itemRow = [](const std::optional<ExposureItem> &item) {
    return std::pair<QString, QString>{item ? item->label : QStringLiteral("--"), pct1(item ? item->percentage : 0)};
  };
  auto *trueExposure = clarityCard(QStringLiteral("True Exposure"),
                                   clarityRows({{QStringLiteral("Largest company: ") + itemRow(c.concentration.topCompany).first, itemRow(c.concentration.topCompany).second},
                                                {QStringLiteral("Largest sector: ") + itemRow(c.concentration.topSector).first, itemRow(c.concentration.topSector).second},
                                                {QStringLiteral("Largest country: ") + itemRow(c.concentration.topCountry).first, itemRow(c.concentration.topCountry).second}},
                                               nullptr),
                                   nullptr);
  QWidget *overlapBody;
  // Direct overlaps come first, then hidden positions, then a plain sentence. Only the first entry
  // is used. A company at 12.5% held through two funds gives "12.5%", a count of 2, and a
  // remainder of "87.5%". The hidden-position form has no line for the sources, which the list at
  // the foot of the tab gives.
  if (!c.overlaps.empty()) {
    const PortfolioOverlapItem &o = c.overlaps.front();
    overlapBody = clarityRows({{o.label, pct1(o.portfolioPercentage)},
                               {QStringLiteral("Held through ") + o.sourceTickers.join(QStringLiteral(", ")), formatCount(double(o.sourceCount))},
                               {QStringLiteral("Remaining"), pct1(portfolioOverlapRemaining(o.portfolioPercentage))}},
                              nullptr);
  } else if (!c.hiddenPositions.empty()) {
    const PortfolioHiddenPositionItem &h = c.hiddenPositions.front();
    overlapBody = clarityRows({{h.label, pct1(h.portfolioPercentage)},
                               {QStringLiteral("Remaining"), pct1(portfolioOverlapRemaining(h.portfolioPercentage))}},
                              nullptr);
  } else {
    overlapBody = tabText(QStringLiteral("No hidden overlap detected."), nullptr, style::kPortfolioBody);
  }
  auto *overlap = clarityCard(QStringLiteral("Hidden Overlap"), overlapBody, nullptr);
  // Both cards were built without a parent, and this container becomes their owner.
  column->addWidget(new PortfolioResponsiveCards({trueExposure, overlap}, this));
  std::vector<std::pair<QString, QString>> tilt{{QStringLiteral("Undervalued"), pct1(c.valuationTilt.undervaluedPct)},
                                                {QStringLiteral("Fair Value"), pct1(c.valuationTilt.fairValuePct)},
                                                {QStringLiteral("Overvalued"), pct1(c.valuationTilt.overvaluedPct)}};
  // The first three rows stay even at zero, while the fourth appears only when its share is large
  // enough to show.
  if (portfolioShowsUnknownValuation(c.valuationTilt.unknownPct)) tilt.push_back({QStringLiteral("Unknown"), pct1(c.valuationTilt.unknownPct)});
  column->addWidget(clarityCard(QStringLiteral("Valuation Mix"), clarityRows(tilt, nullptr), this));
  column->addWidget(sectionTitle(QStringLiteral("Top Actions"), this));
  if (c.actions.empty()) {
    column->addWidget(emptyCard(QStringLiteral("No immediate portfolio actions right now."), this));
  } else {
    std::vector<QWidget *> cards;
    for (const PortfolioClarityAction &a : c.actions)
      cards.push_back(clarityCard(a.title, tabText(a.description, nullptr, style::kPortfolioBody), nullptr));
    column->addWidget(new PortfolioResponsiveCards(std::move(cards), this));
  }
  column->addWidget(sectionTitle(QStringLiteral("Top Hidden Positions"), this));
  if (c.hiddenPositions.empty()) {
    column->addWidget(emptyCard(QStringLiteral("No meaningful hidden positions detected right now."), this));
  } else {
    std::vector<QWidget *> cards;
    // Lists all hidden positions, including the first, so that one also appears in the overlap
    // card above when there are no overlaps. The left text names the holdings it comes through and
    // adds a remark if it is owned directly too.
    for (const PortfolioHiddenPositionItem &h : c.hiddenPositions) {
      QString via = QStringLiteral("Through ") + h.sourceTickers.join(QStringLiteral(", "));
      if (h.isAlsoHeldDirectly) via += QStringLiteral(" · also held directly");
      cards.push_back(clarityCard(h.label, clarityRows({{via, pct1(h.portfolioPercentage)}}, nullptr), nullptr));
    }
    column->addWidget(new PortfolioResponsiveCards(std::move(cards), this));
  }
}

}  // namespace tarvolo
