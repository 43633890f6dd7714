/*
 * Builds the tab as a column of slots, one per section, and fills them from the company, the
 * candles and the cubit's state. The render methods share one pattern: derive what to show, join
 * it into a text key and call showIn, which rebuilds a body only if its key changed, so render can
 * run on each state change at little cost. The upper sections are rendered at once and the lower
 * ones one turn at a time, counted by builtBelowTheFold_. The column count and wide flag are kept
 * in fields, so a resize redraws only the sections that depend on them.
 */
#include "features/company/company_details/tabs/info/company_detail_tab_info.h"

#include "widgets/sections/failure_view.h"
#include "state/load_failure.h"
#include "environment/environment.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_section.h"
#include "features/company/company_details/tabs/info/blocs/company_info_cubit.h"
#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "features/company/company_details/widgets/score_table.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/finance/currency_format.h"
#include "widgets/charts/candles/custom_candles_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tarvolo {

namespace style {

// The tab's measures and colours in one place. The ColorRef members are resolved against the theme
// at painting time, so the constant itself can be built at compile time without a theme.
struct InfoTab {
  double priceChartHeight = 220;
  double employeeChartHeight = 400;
  double barHeight = 10;
  double barRadius = 8;
  double markerSize = 14;
  double tileWidth = 120;
  double tileHeight = 70;
  double tileRadius = 16;
  double tileGap = metrics::space10;
  ColorRef tileFill = ColorRef::of(palette::kGrey500.withAlpha(0.12));
  ColorRef tileShadow = ColorRef::of(palette::kBlack.withAlpha(0.12));
  ColorRef marker = ColorRef::ofRole(ColorRole::onPrimary);
  LinearGradient barFill = kBrandGradient;
  Insets overviewPadding = Insets::symmetric(metrics::space20, metrics::space10);
  Insets factsPadding = Insets::symmetric(metrics::space16, metrics::space12);
  double factsRadius = 16;
  Insets pricePadding = Insets::only(metrics::space12, metrics::space12, metrics::space12, metrics::space16);
  Insets tablePadding = Insets::symmetric(metrics::space8, metrics::space12);
  double messagePadding = metrics::space16;
  int upcomingLimit = 3;
  int pastLimit = 5;
};
inline constexpr InfoTab kInfoTab = {};

}  // namespace style

namespace {

const style::InfoTab &infoStyle() { return style::kInfoTab; }

const QString kInfoOverview = QStringLiteral("overview");
const QString kInfoFacts = QStringLiteral("facts");

// The separator flag is part of the key, so rows that differ only in it still rebuild. A row "A",
// "1" without it gives "A", "1", "0" joined by 0x1f, a control character that ordinary text does
// not contain. Without such a divider "A1", "2" and "A", "12" would look the same.
QString infoRowsKey(const std::vector<LabelValueRow> &rows) {
  QStringList parts;
  for (const LabelValueRow &r : rows) parts << r.label << r.value << (r.separator ? QStringLiteral("1") : QStringLiteral("0"));
  return parts.join(QChar(0x1f));
}

// What the returns table shows, as one text: the ticker and each period's figures.
QString returnsKey(const ShareholderReturns &returns) {
  QStringList parts{returns.companyTicker};
  for (const auto *map : {&returns.companyReturns, &returns.spyReturns}) {
    // The size marks where a map's entries end, so the same pairs moved from one map to the other
    // give another key.
    parts << QString::number(map->size());
    // Seventeen significant digits tell any two different doubles apart, so a small change in a
    // return is not missed.
    for (const auto &[period, value] : *map) parts << period << QString::number(value, 'g', 17);
  }
  return parts.join(QChar(0x1f));
}

QWidget *infoSkeletonTable(int rows, int columns, QWidget *parent) { return new SkeletonTable(rows, columns, parent); }

QWidget *infoSkeletonLine(QWidget *parent) {
  const double pad = infoStyle().messagePadding;
  return sectionCard(new SkeletonLineGraph(1, std::nullopt, style::Insets::all(pad)), parent);
}

QWidget *infoMessageCard(const QString &text, QWidget *parent) { return sectionCard(sections::message(text, nullptr), parent); }

// One tile of the market-data grid.
class InfoMarketTile : public QWidget {
 public:
  InfoMarketTile(const MarketDataTile &tile, QWidget *parent) : QWidget(parent) {
    const auto &st = infoStyle();
    setObjectName(QStringLiteral("market-tile"));
    setFixedSize(int(st.tileWidth), int(st.tileHeight));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(int(style::metrics::space2));
    column->addStretch(1);
    value_ = new QLabel(tile.value, this);
    value_->setObjectName(QStringLiteral("tile-value"));
    value_->setAlignment(Qt::AlignCenter);
    style::TextStyle text = labelTextStyle(this).withWeight(800).withTabularFigures();
    if (const auto color = toneColor(tile.tone, this)) text = text.withColor(*color);
    applyTextStyle(value_, text, themeOf(this));
    column->addWidget(value_);
    auto *title = new QLabel(tile.title, this);
    title->setObjectName(QStringLiteral("tile-title"));
    title->setAlignment(Qt::AlignCenter);
    applyTextStyle(title, bodyTextStyle(this), themeOf(this));
    column->addWidget(title);
    column->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = infoStyle();
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // The box is one pixel shorter than the tile to leave room for the shadow, which is the same
    // box moved down by one: with a height of 70 the fill covers 0 to 69 and the shadow 1 to 70.
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -1);
    p.setBrush(resolveColor(st.tileShadow, theme).toQColor());
    p.drawRoundedRect(box.translated(0, 1), st.tileRadius, st.tileRadius);
    p.setBrush(resolveColor(st.tileFill, theme).toQColor());
    p.drawRoundedRect(box, st.tileRadius, st.tileRadius);
  }

 private:
  QLabel *value_ = nullptr;
};

// The gradient bar with its marker.
class InfoPositionBar : public QWidget {
 public:
  explicit InfoPositionBar(QWidget *parent) : QWidget(parent) {
    // The taller of bar and marker sets the height: max(10, 14) is 14, which puts the bar at y = 2
    // and the marker at y = 0.
    setFixedHeight(int(std::max(infoStyle().barHeight, infoStyle().markerSize)));
  }
  void setPosition(double position) {
    position_ = position;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = infoStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bar(0, (height() - st.barHeight) / 2, width(), st.barHeight);
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    for (std::size_t i = 0; i < st.barFill.count; ++i) fill.setColorAt(st.barFill.stops[i], st.barFill.colors[i].toQColor());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The radius of 8 is more than half the bar's height of 10; Qt limits it to that half, 5, so
    // the ends are fully round.
    p.drawRoundedRect(bar, st.barRadius, st.barRadius);
    const double left = info_rules::fiftyTwoWeekMarkerLeft(position_, width(), st.markerSize);
    const QRectF marker(left, (height() - st.markerSize) / 2, st.markerSize, st.markerSize);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(marker.translated(0, 1));
    p.setBrush(resolveColor(st.marker, themeOf(this)).toQColor());
    p.drawEllipse(marker);
  }

 private:
  double position_ = 0;
};

}  // namespace

// The 52-week position under the price chart: the percentage, the bar and the low and high.
class FiftyTwoWeekBlock : public QWidget {
 public:
  explicit FiftyTwoWeekBlock(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fifty-two-week-position"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(style::metrics::space12), 0, 0);
    column->setSpacing(int(style::metrics::space8));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("position-text"));
    applyTextStyle(title_, labelTextStyle(this).withWeight(style::weight::semiBold), themeOf(this));
    column->addWidget(title_);
    bar_ = new InfoPositionBar(this);
    column->addWidget(bar_);
    auto *ends = new QHBoxLayout;
    low_ = new QLabel(this);
    low_->setObjectName(QStringLiteral("position-low"));
    high_ = new QLabel(this);
    high_->setObjectName(QStringLiteral("position-high"));
    for (QLabel *l : {low_, high_}) applyTextStyle(l, bodyTextStyle(this).withTabularFigures(), themeOf(this));
    ends->addWidget(low_);
    ends->addStretch(1);
    ends->addWidget(high_);
    column->addLayout(ends);
  }
  // This show hides QWidget's own show(), so calls on this type need both arguments. It can be
  // called again with new data: it works out low, high and position each time, and hides the
  // block, which then takes no room in the layout, when there is no position.
  void show(const Company &company, const std::vector<Candle> &candles) {
    const auto low = info_rules::fiftyTwoWeekLow(company, candles);
    const auto high = info_rules::fiftyTwoWeekHigh(company, candles);
    const auto position = info_rules::fiftyTwoWeekPosition(info_rules::currentPrice(company, candles), low, high);
    setVisible(position.has_value());
    if (!position) return;
    title_->setText(QStringLiteral("52w Position: ") + formatPercent(position, {.decimals = 0, .fraction = true}));
    bar_->setPosition(*position);
    CurrencyFormatOptions options;
    options.currencyCode = company.currency;
    // Low and high are read without a test here, which relies on fiftyTwoWeekPosition giving a
    // value only when both exist.
    low_->setText(QStringLiteral("Low ") + formatCurrency(*low, options));
    high_->setText(QStringLiteral("High ") + formatCurrency(*high, options));
  }

 private:
  QLabel *title_ = nullptr;
  InfoPositionBar *bar_ = nullptr;
  QLabel *low_ = nullptr;
  QLabel *high_ = nullptr;
};

namespace {

// Builds a section's body with its slot as the parent, when `key` changed.
template <class Build>
void showIn(sections::ContentSlot &slot, const QString &key, Build build) {
  // The builders capture locals of the render methods by reference, so the slot has to run them
  // within this call. Whatever a body shows must also be in its key, or a change to it goes unseen
  // and the old body stays.
  slot.show(key, [&] { return build(&slot); });
}

}  // namespace

CompanyDetailTabInfo::CompanyDetailTabInfo(const Company &company, std::vector<Candle> candles, QWidget *parent)
    : QWidget(parent), company_(company), candles_(std::move(candles)), cubit_(std::make_unique<CompanyInfoCubitV2>()) {
  setObjectName(QStringLiteral("info_tab"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // The order of the add calls is the order on the page, and the slot added first is the one
  // slot() falls back to. The title doubles as the name a slot is found by, also for the two that
  // have no header.
  const auto add = [this](const QString &title, bool header) {
    if (header) column_->addWidget(new CompanyDetailTabHeader(title, {}, this));
    auto *slot = new sections::ContentSlot(this);
    column_->addWidget(slot);
    slots_.emplace_back(title, slot);
  };
  add(kInfoOverview, false);
  add(kInfoFacts, false);
  for (const QString &title : sectionTitles()) add(title, true);
  // This flag and the column count are needed before the first render, which startLoad triggers,
  // and resizeEvent later compares against them.
  wide_ = Environment::isWideLayout(this);
  gridColumns_ = info_rules::marketGridColumns(window() ? window()->width() : width());
  // A state change leads to a render only while holdRender_ is false; startLoad does one of its
  // own for the changes it held back.
  connect(cubit_.get(), &CubitBase::stateChanged, this, [this] {
    if (!holdRender_) render();
  });
  startLoad();
}

void CompanyDetailTabInfo::startLoad() {
  // The load starts its requests at once, each announcing its loading state:
  // the tab renders once for all of them, not once for each.
  holdRender_ = true;
  // The load goes on after this call returns. Changes it makes before it first waits fall under
  // the hold; answers that come later each render through the stateChanged connection.
  fireAndForget(cubit_->load(company_.ticker));
  holdRender_ = false;
  render();
}

// Closes the cubit while the tab is still whole, so a late answer does not reach render on a half
// destroyed tab.
CompanyDetailTabInfo::~CompanyDetailTabInfo() { cubit_->closeNow(); }

const QStringList &CompanyDetailTabInfo::sectionTitles() {
  // These titles are also the names the slots are looked up by, and the render methods spell them
  // out again, so a title has to be changed in both places. The last seven stand in the same order
  // as the methods in belowTheFold.
  static const QStringList titles = {QStringLiteral("Price Action"),          QStringLiteral("Market Data"),
                                     QStringLiteral("Earnings Schedule"),     QStringLiteral("Share Structure"),
                                     QStringLiteral("Employee Productivity"), QStringLiteral("Financial Health Scores"),
                                     QStringLiteral("Shareholder Returns"),   QStringLiteral("Leadership"),
                                     QStringLiteral("Historical Number of Employees")};
  return titles;
}

QString CompanyDetailTabInfo::formatScore(std::optional<double> score) { return info_rules::formatScore(score); }

// An unknown title yields the first slot, the overview, since a reference has to be returned;
// sectionContent answers nullptr instead. The slots must have been added by then, as front() needs
// one.
sections::ContentSlot &CompanyDetailTabInfo::slot(const QString &title) {
  for (auto &[name, s] : slots_)
    if (name == title) return *s;
  return *slots_.front().second;
}

QWidget *CompanyDetailTabInfo::sectionContent(const QString &title) const {
  for (const auto &[name, s] : slots_)
    if (name == title) return s->content();
  return nullptr;
}

// An equal company is ignored. A new one is drawn at once, but no load is started here: the
// cubit's data stays as it was.
void CompanyDetailTabInfo::setCompany(const Company &company) {
  if (company == company_) return;
  company_ = company;
  render();
}

void CompanyDetailTabInfo::setCandles(std::vector<Candle> candles) {
  if (candles == candles_) return;
  candles_ = std::move(candles);
  render();
}

void CompanyDetailTabInfo::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int columns = info_rules::marketGridColumns(window() ? window()->width() : width());
  const bool wide = Environment::isWideLayout(this);
  // Resize events come in quick succession while a window is dragged, so the work ends here unless
  // the column count or the wide flag changed.
  if (columns == gridColumns_ && wide == wide_) return;
  gridColumns_ = columns;
  wide_ = wide;
  renderMarketData();
  // If the returns table is not built yet, its own turn will read the new wide_, so drawing it
  // here would only build it early.
  if (isBuilt(&CompanyDetailTabInfo::renderShareholderReturns)) renderShareholderReturns();
}

// The sections below the first screen, in order. A new tab builds them on
// the turns after its own, one a turn, so that a tap on the tab stays within
// a frame; until then such a section is empty.
const std::array<void (CompanyDetailTabInfo::*)(), 7> &CompanyDetailTabInfo::belowTheFold() {
  // A method's place in this array is its turn in the build order and also what isBuilt compares
  // with the counter. The array's length is part of its type, so a further section changes the 7
  // wherever the type is written.
  static const std::array<void (CompanyDetailTabInfo::*)(), 7> renders = {
      &CompanyDetailTabInfo::renderEarnings,           &CompanyDetailTabInfo::renderShareStructure,
      &CompanyDetailTabInfo::renderProductivity,       &CompanyDetailTabInfo::renderHealthScores,
      &CompanyDetailTabInfo::renderShareholderReturns, &CompanyDetailTabInfo::renderLeadership,
      &CompanyDetailTabInfo::renderEmployeeHistory};
  return renders;
}

// Runs again for changes of state, company or candles; sections whose keys are unchanged stay as
// they are. With builtBelowTheFold_ at 2, earnings and share structure are brought up to date and
// the other five wait for their turns.
void CompanyDetailTabInfo::render() {
  renderOverview();
  renderPriceAction();
  renderMarketData();
  // A section not built yet is built by the turns that follow, from the
  // state as it is then.
  for (std::size_t i = 0; i < builtBelowTheFold_; ++i) (this->*belowTheFold()[i])();
  if (!settled()) buildBelowTheFoldLater_.request();
}

// The counter is raised before the render method runs, so isBuilt already counts that section.
// From 0, the first turn builds earnings and leaves 1; the seventh leaves 7, settled() turns true
// and no further turn is requested. It must not run after that, as the index would be past the
// end.
void CompanyDetailTabInfo::buildNextBelowTheFold() {
  (this->*belowTheFold()[builtBelowTheFold_++])();
  if (!settled()) buildBelowTheFoldLater_.request();
}

bool CompanyDetailTabInfo::settled() const { return builtBelowTheFold_ == belowTheFold().size(); }

// A method that is not in the array gets index 7, which is never below the counter, so the answer
// is false. renderShareholderReturns has index 4 and counts as built once the counter is 5.
bool CompanyDetailTabInfo::isBuilt(void (CompanyDetailTabInfo::*render)()) const {
  const auto &renders = belowTheFold();
  return std::size_t(std::find(renders.begin(), renders.end(), render) - renders.begin()) < builtBelowTheFold_;
}

void CompanyDetailTabInfo::renderOverview() {
  const auto &st = infoStyle();
  // The employee count comes from the cubit and the rest from the company, so the overview shows
  // before the count is loaded and is rebuilt when the count alters a row.
  const std::vector<LabelValueRow> rows = info_rules::overviewRows(company_, cubit_->state().latestEmployeeCount());
  showIn(slot(kInfoOverview), infoRowsKey(rows), [&](QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, int(style::metrics::space16));
    column->addWidget(sectionCard(labelValueRows(rows, nullptr), box, true, st.overviewPadding));
    return box;
  });
  const std::vector<LabelValueRow> facts = info_rules::hasCompanyFacts(company_) ? info_rules::companyFacts(company_)
                                                                                  : std::vector<LabelValueRow>{};
  showIn(slot(kInfoFacts), infoRowsKey(facts), [&](QWidget *parent) -> QWidget * {
    if (facts.empty()) return nullptr;
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, int(style::metrics::space12), 0, 0);
    column->addWidget(sectionCard(labelValueRows(facts, nullptr), box, true, st.factsPadding, st.factsRadius));
    return box;
  });
}

void CompanyDetailTabInfo::renderPriceAction() {
  const auto &st = infoStyle();
  // The chart keeps the candles it was first given; only the position follows.
  showIn(slot(QStringLiteral("Price Action")), candles_.empty() ? QStringLiteral("none") : QStringLiteral("chart"), [&](QWidget *parent) {
    if (candles_.empty()) return infoMessageCard(QStringLiteral("No price data available"), parent);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *chart = new CustomCandlesGraphWidget(candles_, 1, false, style::kCandleChart, inner);
    chart->setObjectName(QStringLiteral("price-chart"));
    chart->setFixedHeight(int(st.priceChartHeight));
    column->addWidget(chart);
    position_ = new FiftyTwoWeekBlock(inner);
    column->addWidget(position_);
    return sectionCard(inner, parent, true, st.pricePadding);
  });
  // This stands outside the builder because the key stays "chart" while company and candles
  // change: the block is updated in place and the chart is not rebuilt.
  if (position_) position_->show(company_, candles_);
}

void CompanyDetailTabInfo::renderMarketData() {
  const auto &st = infoStyle();
  const std::vector<MarketDataTile> tiles = info_rules::marketDataTiles(company_, candles_);
  // The column count belongs in the key because the same tiles need another grid when it changes.
  // The tone does too, as a colour can change while the text stays.
  QStringList key{QString::number(gridColumns_)};
  for (const MarketDataTile &t : tiles) key << t.title << t.value << QString::number(int(t.tone));
  const int columns = gridColumns_;
  showIn(slot(QStringLiteral("Market Data")), key.join(QChar(0x1f)), [&](QWidget *parent) {
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("market-data-grid"));
    grid->setProperty("columns", columns);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(int(st.tileGap));
    layout->setVerticalSpacing(int(st.tileGap));
    // Tiles fill the grid row by row: with 3 columns, tile 4 goes to row 1, column 1. The column
    // count must be at least 1, since it divides here.
    for (std::size_t i = 0; i < tiles.size(); ++i)
      layout->addWidget(new InfoMarketTile(tiles[i], grid), int(i) / columns, int(i) % columns, Qt::AlignLeft);
    // The column with this index lies just past the tiles; as the only one given a stretch it
    // takes the spare width and keeps the tiles at the left.
    layout->setColumnStretch(columns, 1);
    return grid;
  });
}

void CompanyDetailTabInfo::renderEarnings() {
  const auto &st = infoStyle();
  const CompanyInfoState &s = cubit_->state();
  // A figure that is not a number (or is infinite) counts as missing: its
  // row reads "N/A" and "Reported" rather than a verdict drawn from it.
  std::vector<Earnings> reports = s.earnings;
  const auto finite = [](std::optional<double> &value) {
    if (value && !std::isfinite(*value)) value.reset();
  };
  for (Earnings &e : reports) {
    finite(e.actualEPS);
    finite(e.estimatedEPS);
  }
  // Loading comes before the error and the error before the data, so a repeated load shows as
  // loading even if older earnings are still in the state.
  QStringList key;
  if (s.isLoadingEarnings) {
    key << QStringLiteral("loading");
  } else if (s.earningsError) {
    key << QStringLiteral("error");
  } else {
    for (const Earnings &e : reports) {
      key << QString::number(e.date.microsecondsSinceEpoch()) << (e.actualEPS ? QString::number(*e.actualEPS) : QString())
          << (e.estimatedEPS ? QString::number(*e.estimatedEPS) : QString()) << e.reportTime.value_or(QString());
    }
  }
  showIn(slot(QStringLiteral("Earnings Schedule")), key.join(QChar(0x1f)), [&](QWidget *parent) -> QWidget * {
    // The key was built from the reports above, so they can be moved away here; nothing after this
    // reads them.
    return new EarningsScheduleSection(std::move(reports), s.isLoadingEarnings, s.earningsError, st.upcomingLimit, st.pastLimit,
                                       parent);
  });
}

void CompanyDetailTabInfo::renderShareStructure() {
  const CompanyInfoState &s = cubit_->state();
  // Points into the cubit's state, so it holds only until a new state replaces that one; it is
  // used within this call and not kept.
  const ShareMetrics *latest = s.latestShareMetrics();
  const std::vector<LabelValueRow> rows = latest ? info_rules::shareStructureRows(*latest) : std::vector<LabelValueRow>{};
  const QString key = s.isLoadingShareMetrics ? QStringLiteral("loading") : latest ? infoRowsKey(rows) : QStringLiteral("none");
  showIn(slot(QStringLiteral("Share Structure")), key, [&](QWidget *parent) -> QWidget * {
    if (s.isLoadingShareMetrics) return infoSkeletonTable(3, 2, parent);
    if (!latest) return infoMessageCard(QStringLiteral("Share metrics unavailable"), parent);
    return sectionCard(labelValueRows(rows, nullptr), parent, false, style::Insets::all(style::metrics::space12));
  });
}

void CompanyDetailTabInfo::renderProductivity() {
  const CompanyInfoState &s = cubit_->state();
  // The table sets the company's own figures beside averages from another load, so the skeleton
  // stays until both have ended.
  const bool loading = s.isLoadingQualityScores || s.isLoadingAverages;
  const std::optional<QString> &currency = company_.currency;
  // Takes the field as a member pointer, so one function reads revenue or profit from each of the
  // four records. A missing record counts as a missing value.
  const auto value = [&](const std::optional<FinancialMetrics> &record, std::optional<double> FinancialMetrics::*field) {
    return info_rules::productivityValue(record ? (*record).*field : std::nullopt, currency);
  };
  std::vector<std::vector<TableCell>> rows;
  // Without a record of the company's own there are no rows at all, and the builder shows the
  // message even if averages are in.
  if (!s.qualityScores.empty()) {
    const std::optional<FinancialMetrics> own = s.qualityScores.front();
    rows.push_back({{}, {QStringLiteral("Company")}, {QStringLiteral("Industry")}, {QStringLiteral("Sector")}, {QStringLiteral("Market")}});
    for (const auto &[label, field] : {std::pair{QStringLiteral("Revenue / Employee"), &FinancialMetrics::revenuePerEmployee},
                                      std::pair{QStringLiteral("Profit / Employee"), &FinancialMetrics::profitPerEmployee}}) {
      rows.push_back({{label},
                      {value(own, field), ValueTone::none, true},
                      {value(s.industryAvgMetrics, field)},
                      {value(s.sectorAvgMetrics, field)},
                      {value(s.marketAvgMetrics, field)}});
    }
  }
  QStringList key{loading ? QStringLiteral("loading") : QStringLiteral("ready")};
  for (const auto &row : rows)
    for (const TableCell &c : row) key << c.text;
  showIn(slot(QStringLiteral("Employee Productivity")), key.join(QChar(0x1f)), [&](QWidget *parent) -> QWidget * {
    if (loading) return infoSkeletonTable(3, 4, parent);
    if (rows.empty()) return sections::message(QStringLiteral("Employee metrics unavailable"), parent);
    // Five columns do not fit the narrowest window: the table scrolls sideways there.
    return sectionCard(sections::sidewaysScroll(textTable(rows, {16, 11, 11, 11, 11}, nullptr), nullptr), parent, false,
                       infoStyle().tablePadding);
  });
}

void CompanyDetailTabInfo::renderHealthScores() {
  const CompanyInfoState &s = cubit_->state();
  std::vector<std::vector<TableCell>> rows;
  if (!s.qualityScores.empty()) {
    const FinancialMetrics &m = s.qualityScores.front();
    const ScoreStatus altman = info_rules::altmanZone(m.altmanZScore);
    const ScoreStatus piotroski = info_rules::piotroskiBand(m.piotroskiFScore);
    const double small = style::kDetailSections.descriptionSize;
    rows = {{{}, {QStringLiteral("Score")}, {QStringLiteral("Status")}, {QStringLiteral("Description")}},
            {{QStringLiteral("Altman Z-Score")},
             {info_rules::formatScore(m.altmanZScore), altman.tone, true},
             {altman.status, altman.tone, false, altman},
             {QStringLiteral("Bankruptcy risk - higher is better"), ValueTone::none, false, std::nullopt, 1, small}},
            {{QStringLiteral("Piotroski F-Score")},
             {info_rules::formatPiotroski(m.piotroskiFScore), piotroski.tone, true},
             {piotroski.status, piotroski.tone, false, piotroski},
             {QStringLiteral("Financial strength (0-9 scale)"), ValueTone::none, false, std::nullopt, 1, small}}};
  }
  QStringList key{s.isLoadingQualityScores ? QStringLiteral("loading") : QStringLiteral("ready")};
  for (const auto &row : rows)
    for (const TableCell &c : row) key << c.text;
  showIn(slot(QStringLiteral("Financial Health Scores")), key.join(QChar(0x1f)), [&](QWidget *parent) -> QWidget * {
    if (s.isLoadingQualityScores) return infoSkeletonLine(parent);
    if (rows.empty()) return infoMessageCard(QStringLiteral("No financial health scores available"), parent);
    return sectionCard(textTable(rows, {1, 1, 1, 1}, nullptr, false), parent);
  });
}

void CompanyDetailTabInfo::renderShareholderReturns() {
  const CompanyInfoState &s = cubit_->state();
  const ShareholderReturns &returns = s.shareholderReturns;
  const std::map<QString, double> &company = returns.companyReturns;
  const std::map<QString, double> &market = returns.spyReturns;
  const QString ticker = returns.companyTicker.isEmpty() ? company_.ticker : returns.companyTicker;
  const bool wide = wide_;
  // The layout belongs in the key, since wide and narrow show their figures in differently built
  // tables. Loading and error leave it out because their bodies do not depend on it.
  const QString key = s.isLoadingShareholderReturns ? QStringLiteral("loading")
                      : s.shareholderReturnsError   ? QStringLiteral("error:") + *s.shareholderReturnsError
                                                    : returnsKey(returns) + (wide ? QStringLiteral("/wide") : QStringLiteral("/narrow"));
  showIn(slot(QStringLiteral("Shareholder Returns")), key, [&](QWidget *parent) -> QWidget * {
    if (s.isLoadingShareholderReturns) return infoSkeletonLine(parent);
    if (s.shareholderReturnsError) {
      // Retrying starts the whole load again, not just the returns, so the other sections are
      // requested anew too.
      auto retry = [this] {
        if (cubit_) startLoad();
      };
      return failureView(QStringLiteral("Error loading shareholder returns: ") + *s.shareholderReturnsError, retry, parent);
    }
    if (company.empty() && market.empty()) return infoMessageCard(QStringLiteral("No shareholder returns data available"), parent);
    const auto cell = [](const std::map<QString, double> &map, const QString &period) {
      const auto it = map.find(period);
      // A period the map lacks is shown as 0, with the same text and tone as a real return of 0.
      const double v = it != map.end() ? it->second : 0.0;
      return TableCell{info_rules::returnText(v), info_rules::returnTone(v)};
    };
    std::vector<std::vector<TableCell>> rows;
    std::vector<int> stretches;
    // Wide, the periods run across: 6 periods and the name column make 7 columns, with one row for
    // the market and one for the company. Narrow, the table is turned round: one row for each of 4
    // periods and 3 columns, with 3 and 6 months left out.
    if (wide) {
      const QStringList periods = {QStringLiteral("1 Month"), QStringLiteral("3 Months"), QStringLiteral("6 Months"),
                                   QStringLiteral("1 Year"),  QStringLiteral("3 Years"),  QStringLiteral("5 Years")};
      std::vector<TableCell> head{{}}, marketRow{{QStringLiteral("Market")}}, companyRow{{ticker}};
      for (const QString &p : periods) {
        head.push_back({info_rules::periodShortForm(p)});
        marketRow.push_back(cell(market, p));
        companyRow.push_back(cell(company, p));
      }
      rows = {head, marketRow, companyRow};
      stretches.assign(periods.size() + 1, 1);
    } else {
      const QStringList periods = {QStringLiteral("1 Month"), QStringLiteral("1 Year"), QStringLiteral("3 Years"), QStringLiteral("5 Years")};
      rows.push_back({{}, {QStringLiteral("Market")}, {ticker}});
      for (const QString &p : periods) rows.push_back({{info_rules::periodShortForm(p)}, cell(market, p), cell(company, p)});
      stretches = {1, 1, 1};
    }
    auto *table = textTable(rows, stretches, nullptr, false);
    table->setProperty("columns", int(stretches.size()));
    return sectionCard(table, parent);
  });
}

void CompanyDetailTabInfo::renderLeadership() {
  const CompanyInfoState &s = cubit_->state();
  // Names and pay come from two loads and are joined into rows, so the skeleton stays until both
  // have ended.
  const bool loading = s.isLoadingExecutives || s.isLoadingCompensation;
  const std::vector<LeadershipRow> people = info_rules::leadershipRows(s.executives, s.executiveCompensation);
  std::vector<std::vector<TableCell>> rows;
  // The heading goes in first, so rows is never empty; that is why the builder tests people for
  // the empty case.
  rows.push_back({{QStringLiteral("Name")}, {QStringLiteral("Title")}, {QStringLiteral("Compensation")}});
  for (const LeadershipRow &r : people) {
    TableCell pay{info_rules::compensationText(r.compensation, r.year, company_.currency)};
    if (r.compensation) {
      pay.bold = true;
      pay.tone = ValueTone::blue;
    } else {
      pay.alpha = 0.5;
    }
    rows.push_back({{r.name.isEmpty() ? QStringLiteral("Unknown") : r.name}, {r.title, ValueTone::none, false, std::nullopt, 0.8}, pay});
  }
  QStringList key{loading ? QStringLiteral("loading") : QStringLiteral("ready")};
  for (const auto &row : rows)
    for (const TableCell &c : row) key << c.text;
  showIn(slot(QStringLiteral("Leadership")), key.join(QChar(0x1f)), [&](QWidget *parent) -> QWidget * {
    if (loading) return infoSkeletonLine(parent);
    if (people.empty()) return infoMessageCard(QStringLiteral("No leadership data available"), parent);
    return sectionCard(textTable(rows, {4, 4, 3}, nullptr), parent);
  });
}

void CompanyDetailTabInfo::renderEmployeeHistory() {
  const auto &st = infoStyle();
  const CompanyInfoState &s = cubit_->state();
  const LinePoints points = info_rules::employeeChartPoints(s.employeeCount);
  // The number of records is in the key besides the points, because the builder's test for too
  // little data counts records, not points.
  QStringList key{s.isLoadingEmployeeCount ? QStringLiteral("loading") : QString::number(s.employeeCount.size())};
  for (const LinePoint &p : points) key << QString::number(p.valueOrZero()) << QString::number(p.dateTime()->microsecondsSinceEpoch());
  showIn(slot(QStringLiteral("Historical Number of Employees")), key.join(QChar(0x1f)), [&](QWidget *parent) -> QWidget * {
    if (s.isLoadingEmployeeCount) return new SkeletonLineGraph(1, std::nullopt, style::Insets::all(st.messagePadding), parent);
    // A single record shows no change over time, so two are the least that make a line.
    if (s.employeeCount.size() < 2) return sections::message(QStringLiteral("Insufficient historical data"), parent);
    try {
      if (points.empty()) return sections::message(QStringLiteral("No historical data available"), parent);
      auto *box = new QWidget(parent);
      auto *column = new QVBoxLayout(box);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(int(style::metrics::space10));
      QLabel *text = sections::bodyText(QStringLiteral("Change of employee count over time:"), box);
      text->setContentsMargins(int(style::metrics::space16), 0, int(style::metrics::space16), 0);
      column->addWidget(text);
      CustomLineGraphWidget::Options options;
      options.data = points;
      options.enableZoom = true;
      options.engine = 0;
      options.hideArea = false;
      options.showPoints = false;
      options.labelsOnTop = true;
      options.showLabels = true;
      auto *chart = new CustomLineGraphWidget(std::move(options), style::kLineChart, box);
      chart->setObjectName(QStringLiteral("employee-chart"));
      chart->setFixedHeight(int(st.employeeChartHeight));
      column->addWidget(chart);
      return box;
    } catch (...) {
      // A failure while building the chart costs only this section: it is reported and a message
      // takes the chart's place, so the exception does not travel up through render.
      const std::exception_ptr error = std::current_exception();
      Environment::instance().captureException(error);
      return sections::message(QStringLiteral("Could not load historical data: ") + QString::fromUtf8(kSomethingWentWrongText), parent);
    }
  });
}

}  // namespace tarvolo
