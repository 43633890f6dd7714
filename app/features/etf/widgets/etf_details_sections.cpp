/*
 * Builds the pieces of the ETF details page from loaded details: hero header, performance and
 * profile cards, overview, holdings, exposure, portfolio overlap and a data footer. The build
 * functions make a widget once and keep nothing, while the section classes hold their data and
 * replace parts of themselves when a range, dimension or row count changes. Data is sorted, cut to
 * a row limit and formatted before it reaches labels, bar charts or painted rows. Wide or narrow
 * layout is chosen when a piece is built and does not follow later resizes. Rebuilds that delete a
 * clicked button are queued until its signal has ended.
 */
#include "features/etf/widgets/etf_details_sections.h"

#include "features/etf/models/etf_explorer_rules.h"
#include "features/etf/widgets/etf_paint.h"
#include "navigation/push_route.h"
#include "style/etf_palette.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/date_format.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/layout/cross_fade_slot.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/navigation/pill_segment_row.h"
#include "utils/formatting/number_format.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolo {

namespace palette = style::palette;
using namespace etf;

namespace {

// From this width on, the top cards, the overview and the overlap cards stand side by side; below
// it they stack in one column. The hero header has its own limit of 900.
constexpr int kWide = 920;

// A rounded card with a column inside.
QWidget *card(QWidget *parent, QVBoxLayout **column, int radius = 28, int padding = 18) {
  auto *c = new QWidget(parent);
  c->setObjectName(QStringLiteral("etf-card"));
  // Has the style paint this plain widget's background, which is how the sheet's rounded fill and
  // border get drawn.
  c->setAttribute(Qt::WA_StyledBackground);
  // The id selector keeps border and fill off the labels and rows inside the card, so it must
  // match the object name set above. HexArgb writes the alpha into the colour, without which the
  // faint white fill would come out solid.
  c->setStyleSheet(QStringLiteral("#etf-card { border-radius: %1px; background: %2; border: 1px solid %3; }")
                       .arg(radius)
                       .arg(color(palette::kWhite, 0.04).name(QColor::HexArgb), textColor(parent, 0.1).name(QColor::HexArgb)));
  *column = new QVBoxLayout(c);
  (*column)->setContentsMargins(padding, padding, padding, padding);
  (*column)->setSpacing(10);
  return c;
}

// The left label takes all the spare width, so the right one sits at the edge and rows stacked in
// a card line up their figures.
QWidget *row(QWidget *parent, const QString &left, const QString &right, double size = 13, std::optional<QColor> rightColor = {}) {
  auto *w = new QWidget(parent);
  auto *l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(label(left, size, 400, textColor(parent, 0.8), w), 1);
  auto *r = label(right, size, 600, rightColor, w);
  r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  r->setWordWrap(false);
  l->addWidget(r);
  return w;
}

// A bar 0..1 in violet on a faint track.
class ProgressBarView : public QWidget {
 public:
  // Clamping keeps the bar inside its track: a share of 130 % arrives as 1.3 and draws as full, a
  // negative one as empty.
  ProgressBarView(double fill, int height, QWidget *parent) : QWidget(parent), fill_(std::clamp(fill, 0.0, 1.0)) {
    setFixedHeight(height);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(color(palette::kWhite, 0.08));
    p.drawRoundedRect(rect(), r, r);
    p.setBrush(color(palette::kEtfViolet));
    // The radius is half the height, so both ends are round. With a fill of 0.25 and a width of
    // 200 the bar is 50 pixels long; at 0 only the track is seen.
    if (fill_ > 0) p.drawRoundedRect(QRectF(0, 0, width() * fill_, height()), r, r);
  }

 private:
  double fill_;
};

// Shared by the holdings, exposure and overlap charts. The values are percentages as they stand,
// not fractions, since the formatter only adds the sign. The height of 280 is also what the
// exposure skeleton uses, so the two swap without a jump.
QWidget *barChart(const std::vector<BarPoint> &points, QWidget *parent) {
  CustomBarGraphWidget::Options options;
  for (const BarPoint &point : points) options.data.push_back(BarRow{point.name, point.value});
  options.engine = 0;
  options.barWidth = 22;
  options.horizontal = true;
  options.headroomFactor = 1.18;
  // Drops the zeros after the point: "12.50" becomes "12.5%" and "12.00" goes through "12.0" and
  // "12." to "12%". The loop ends once the point is gone, which is what saves the zeros of
  // "100.00" and leaves "100%".
  options.numberFormat = [](double v) {
    QString s = formatFixed(v, 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s + QLatin1Char('%');
  };
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, parent);
  chart->setFixedHeight(280);
  return chart;
}

QPushButton *textButton(const QString &text, QWidget *parent) {
  auto *b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 6px 0; }")
                       .arg(color(palette::kEtfAccent).name(QColor::HexArgb)));
  return b;
}

QString money(double v, const std::optional<QString> &currency, bool compact = false) {
  return formatCurrency(v, {.compact = compact, .currencyCode = currency});
}

}  // namespace

namespace etf {

// The width is passed in because the new widget has not been laid out and cannot tell its own yet.
// Without a display price the whole right-hand block is left out, so a change is never shown
// without the price it belongs to.
QWidget *buildHeroHeader(const EtfDetails &d, int width, QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setObjectName(QStringLiteral("etf-hero-header"));
  const bool wide = width >= 900;
  // The two layouts are sibling types, so the conditional needs both cast to their common base.
  // The rest of the function can then fill either one alike.
  auto *outer = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : static_cast<QBoxLayout *>(new QVBoxLayout(w));
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(12);
  auto *left = new QVBoxLayout;
  auto *meta = new QHBoxLayout;
  meta->addWidget(new PillBadge(d.company.ticker, {.color = palette::kEtfOnAccent, .backgroundColor = palette::kEtfAccent, .borderColor = std::nullopt}, w));
  if (d.profile.issuer) meta->addWidget(label(*d.profile.issuer, 12, 500, textColor(w, 0.7), w));
  meta->addStretch(1);
  left->addLayout(meta);
  auto *name = label(d.company.name, wide ? 42 : 36, 600, std::nullopt, w);
  name->setObjectName(QStringLiteral("etf-hero-name"));
  left->addWidget(name);
  outer->addLayout(left, 1);
  if (const auto price = displayPrice(d)) {
    auto *block = new QVBoxLayout;
    auto *priceLabel = label(money(*price, displayCurrency(d)), 30, 600, std::nullopt, w);
    priceLabel->setObjectName(QStringLiteral("etf-hero-price"));
    block->addWidget(priceLabel);
    if (const auto change = headlineChange(d)) {
      // One flag picks both the colour and the arrow below, so the direction can be read without
      // relying on colour.
      const QColor c = color(change->isPositive ? palette::kEtfAccent : palette::kEtfLoss);
      auto *changeLabel = label((change->isPositive ? QStringLiteral("\u2197 ") : QStringLiteral("\u2198 ")) + change->text, 14, 600, c, w);
      changeLabel->setObjectName(QStringLiteral("etf-hero-change"));
      block->addWidget(changeLabel);
    }
    if (wide) {
      priceLabel->setAlignment(Qt::AlignRight);
      outer->addLayout(block);
    } else {
      outer->addLayout(block);
    }
  }
  return w;
}

}  // namespace etf

namespace {

// The chart of a range: the skeleton while its candles load, the line, or
// "Chart unavailable".
QWidget *rangeChartView(const EtfDetailsState &state, EtfChartRange range, int chartHeight, QWidget *parent) {
  // The range's enum value is the index into candles, so the two must keep the same order. A null
  // entry means the candles are still on their way; an empty list means they came and held
  // nothing, which is a final answer and gets the notice instead of the skeleton.
  const auto &candles = state.candles[std::size_t(int(range))];
  if (!candles) {
    auto *wait = new SkeletonLineGraph(1, chartHeight, std::nullopt, parent);
    wait->setObjectName(QStringLiteral("etf-chart-loading"));
    // Skeleton, notice and chart all get this same fixed height, so swapping one for another does
    // not move the figures below.
    wait->setFixedHeight(chartHeight);
    return wait;
  }
  if (candles->isEmpty()) {
    auto *none = label(QStringLiteral("Chart unavailable"), 14, 500, textColor(parent, 0.7), parent);
    none->setObjectName(QStringLiteral("etf-chart-unavailable"));
    none->setAlignment(Qt::AlignCenter);
    none->setFixedHeight(chartHeight);
    return none;
  }
  const QString ticker = state.details->company.ticker;
  CustomLineGraphWidget::Options options;
  for (const Candle &c : *candles) options.data.push_back(LinePoint{c.date, ticker, c.close});
  options.colors = {color(palette::kEtfAccent)};
  options.height = chartHeight;
  // Longer ranges get coarser labels. 5 March 2024 reads "5 Mar" for one month, "Mar 24" for one
  // year and "2024" for the whole history.
  const QString pattern = range == EtfChartRange::oneMonth ? QStringLiteral("d MMM")
                          : range == EtfChartRange::oneYear ? QStringLiteral("MMM yy")
                                                            : QStringLiteral("yyyy");
  options.dateLabelFormatter = [pattern](const DateTime &t) -> std::optional<QString> {
    // The locale is fixed to English, so month names match the other texts of the page whatever
    // the system language is.
    return QLocale(QLocale::English).toString(t.toQDateTime(), pattern);
  };
  auto *chart = new CustomLineGraphWidget(std::move(options), style::kLineChart, parent);
  chart->setObjectName(QStringLiteral("etf-performance-chart"));
  chart->setFixedHeight(chartHeight);
  return chart;
}

}  // namespace

// All three cards are built here once; later changes come through showState, which touches only
// the chips, the chart and the three figures. The constructor keeps the range and the candles it
// has drawn, so that showState can tell whether the chart is out of date. state.details must be
// set, as it is dereferenced at once.
EtfTopBento::EtfTopBento(const EtfDetailsState &state, EtfChartRange range, std::function<void(EtfChartRange)> onRange,
                         std::function<void()> onAdd, int width, QWidget *parent)
    : QWidget(parent), range_(range), candles_(state.candles) {
  setObjectName(QStringLiteral("etf-top-bento"));
  const EtfDetails &d = *state.details;
  QWidget *w = this;
  auto *grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(16);
  const bool wide = width >= kWide;

  // Performance snapshot.
  QVBoxLayout *perf = nullptr;
  QWidget *perfCard = card(w, &perf);
  perfCard->setObjectName(QStringLiteral("etf-card"));
  auto *head = new QHBoxLayout;
  head->addWidget(label(QStringLiteral("Performance Snapshot"), 18, 600, std::nullopt, perfCard), 1);
  // A click only reports the range through onRange. The chart follows when the owner calls
  // showState with the new range.
  chips_ = new PillSegmentRow<EtfChartRange>(
      {{EtfChartRange::oneMonth, QStringLiteral("1M")}, {EtfChartRange::oneYear, QStringLiteral("1Y")}, {EtfChartRange::all, QStringLiteral("ALL")}},
      range, [onRange](const EtfChartRange &r) { onRange(r); }, perfCard);
  chips_->setObjectName(QStringLiteral("etf-range-chips"));
  head->addWidget(chips_);
  perf->addLayout(head);
  // In the wide layout this card gets two thirds of the width, so that share is measured and not
  // the whole. A width of 1080 gives 720 and the taller chart, 920 gives 613 and the lower one,
  // while a single column of 800 counts in full and gets 300.
  chartHeight_ = (wide ? width * 2 / 3 : width) >= 720 ? 300 : 240;
  chart_ = new CrossFadeSlot(180, perfCard);
  chart_->setObjectName(QStringLiteral("etf-chart-slot"));
  // The first content goes in without a fade, since there is nothing to fade from.
  chart_->setContent(rangeChartView(state, range, chartHeight_, chart_), false);
  perf->addWidget(chart_);
  auto *figures = new QHBoxLayout;
  const char *names[3] = {"Latest Price", "52W High", "52W Low"};
  for (int i = 0; i < 3; ++i) {
    auto *col = new QVBoxLayout;
    col->addWidget(label(QString::fromLatin1(names[i]), 11, 500, textColor(perfCard, 0.7), perfCard));
    // Left empty here and kept in figures_, so showFigures can set the texts in place on every
    // update.
    figures_[i] = label({}, 14, 600, color(palette::kWhite), perfCard);
    col->addWidget(figures_[i]);
    figures->addLayout(col, 1);
  }
  perf->addLayout(figures);
  // Has to follow the loop above, which creates the labels it writes to.
  showFigures(state);

  // Profile.
  QVBoxLayout *prof = nullptr;
  QWidget *profCard = card(w, &prof);
  prof->addWidget(label(QStringLiteral("ETF Profile"), 18, 600, std::nullopt, profCard));
  const EtfProfile &p = d.profile;
  prof->addWidget(row(profCard, QStringLiteral("AUM"),
                      p.assetsUnderManagement ? money(p.assetsUnderManagement->toDouble(), displayCurrency(d), true) : kAbsent, 14));
  prof->addWidget(row(profCard, QStringLiteral("TER (p.a.)"), expenseRatioText(p.expenseRatio), 14, color(palette::kEtfAccent)));
  prof->addWidget(row(profCard, QStringLiteral("Distribution"), profileDistribution(p.distributionType), 13));
  prof->addWidget(label(QStringLiteral("Inferred from dividend history"), 11, 400, textColor(profCard, 0.55), profCard));
  prof->addWidget(row(profCard, QStringLiteral("Holdings"), p.holdingsCount ? formatCount(double(*p.holdingsCount)) : kAbsent, 14));
  style::PortfolioButton addLook = style::kPortfolioPrimaryButton;
  addLook.fill = palette::kEtfAccent;
  addLook.label = palette::kEtfOnAccent;
  addLook.labelSize = 14;
  addLook.minHeight = 54;
  auto *add = new PortfolioButton(addLook, QStringLiteral("+  Add to Portfolio"), profCard);
  add->setObjectName(QStringLiteral("etf-add-to-portfolio"));
  // The button is also the context object, so the connection ends with it. The lambda holds its
  // own copy of onAdd and does not depend on the constructor's argument.
  QObject::connect(add, &QAbstractButton::clicked, add, [onAdd] { onAdd(); });
  prof->addWidget(add);

  // Strategy.
  QVBoxLayout *strat = nullptr;
  QWidget *stratCard = card(w, &strat);
  strat->addWidget(label(QStringLiteral("Investment Strategy"), 18, 600, std::nullopt, stratCard));
  strat->addWidget(label(p.description.value_or(QStringLiteral("No investment strategy summary available yet.")), 13, 400,
                         textColor(stratCard, 0.8), stratCard));
  strat->addStretch(1);

  if (wide) {
    // The performance card spans both rows of the left column, beside profile and strategy. The
    // stretch of 8 to 4 makes its two thirds, and the chart height above counts on that ratio.
    grid->addWidget(perfCard, 0, 0, 2, 1);
    grid->addWidget(profCard, 0, 1);
    grid->addWidget(stratCard, 1, 1);
    grid->setColumnStretch(0, 8);
    grid->setColumnStretch(1, 4);
  } else {
    grid->addWidget(perfCard, 0, 0);
    grid->addWidget(profCard, 1, 0);
    grid->addWidget(stratCard, 2, 0);
  }
}

void EtfTopBento::showFigures(const EtfDetailsState &state) {
  // The one-year candles are read whatever range the chart shows, because a 52-week high and low
  // cannot come from a single month. Until they have loaded, all three figures read kAbsent, the
  // latest price included.
  const auto &year = state.candles[std::size_t(int(EtfChartRange::oneYear))];
  const QuoteSnapshot snap = year ? quoteSnapshot(*state.details, *year) : QuoteSnapshot{kAbsent, kAbsent, kAbsent};
  const QString values[3] = {snap.latestPrice, snap.fiftyTwoWeekHigh, snap.fiftyTwoWeekLow};
  for (int i = 0; i < 3; ++i) figures_[i]->setText(values[i]);
}

void EtfTopBento::showState(const EtfDetailsState &state, EtfChartRange range) {
  const std::size_t at = std::size_t(int(range));
  // Compares only the entry of the range on show. If the ALL candles arrive while 1M is displayed,
  // the chart stays as it is and does not fade again. The comparison must come before candles_ is
  // replaced, or it would find no difference.
  const bool chartChanged = range != range_ || state.candles[at] != candles_[at];
  if (range != range_) chips_->setSelected(range);
  range_ = range;
  candles_ = state.candles;
  // Fades by default here, unlike the first content set in the constructor.
  if (chartChanged) chart_->setContent(rangeChartView(state, range, chartHeight_, chart_));
  showFigures(state);
}

namespace etf {

// A one-time snapshot of the details: nothing is kept for updates, so new details need a new
// section. The lists are sorted copies, and the order inside the details is left alone.
QWidget *buildOverviewSection(const EtfDetails &d, int width, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(16);
  const bool wide = width >= kWide;
  const auto sectors = sortedExposureItems(d.exposure.sectors);
  const auto countries = sortedExposureItems(d.exposure.countries);

  QVBoxLayout *sc = nullptr;
  QWidget *sectorCard = card(w, &sc);
  sc->addWidget(label(QStringLiteral("Sector Exposure"), 22, 600, std::nullopt, sectorCard));
  if (sectors.empty()) sc->addWidget(label(QStringLiteral("Data unavailable"), 13, 400, textColor(sectorCard, 0.6), sectorCard));
  // Shows four sectors at most, or fewer if the fund has fewer. An empty list runs no pass, so
  // only the notice above remains.
  for (std::size_t i = 0; i < std::min<std::size_t>(4, sectors.size()); ++i) {
    sc->addWidget(row(sectorCard, sectors[i].label, percentText(sectors[i].percentage, 1), 12));
    // Percentages run from 0 to 100 while the bar wants 0 to 1, so 25 becomes 0.25.
    sc->addWidget(new ProgressBarView(sectors[i].percentage / 100.0, 8, sectorCard));
  }
  sc->addStretch(1);

  QVBoxLayout *gc = nullptr;
  QWidget *geoCard = card(w, &gc);
  gc->addWidget(label(QStringLiteral("Geographic Allocation"), 18, 600, std::nullopt, geoCard));
  // Points into the local sorted list, so it is good only within this function. Null stands for no
  // country data and selects the fallback text in each of the labels below.
  const ExposureItem *top = countries.empty() ? nullptr : &countries.front();
  auto *highlight = new QHBoxLayout;
  auto *text = new QVBoxLayout;
  text->addWidget(label(top ? top->label : QStringLiteral("Data unavailable"), 18, 600, std::nullopt, geoCard));
  text->addWidget(label(top ? QStringLiteral("Largest country exposure in the fund.") : QStringLiteral("No country allocation data is available yet."),
                        12, 400, textColor(geoCard, 0.6), geoCard));
  highlight->addWidget(label(QStringLiteral("\U0001F310"), 22, 400, color(palette::kEtfAccent), geoCard));
  highlight->addLayout(text, 1);
  highlight->addWidget(label(top ? percentText(top->percentage, 1) : kAbsent, 18, 600, color(palette::kEtfAccent), geoCard));
  gc->addLayout(highlight);
  // Starts at 1 because the first country is already in the highlight, which leaves three rows at
  // most. With no countries the limit is 0 and the loop is skipped.
  for (std::size_t i = 1; i < std::min<std::size_t>(4, countries.size()); ++i)
    gc->addWidget(row(geoCard, countries[i].label, percentText(countries[i].percentage, 1)));
  gc->addStretch(1);

  QVBoxLayout *hc = nullptr;
  QWidget *holdCard = card(w, &hc);
  const auto holdings = sortedHoldingsByWeight(d.holdings);
  // The title gets the number of rows really shown, so a fund with three holdings is not announced
  // with five.
  const int rows = int(std::min<std::size_t>(5, holdings.size()));
  hc->addWidget(label(topHoldingsTitle(rows), 18, 600, std::nullopt, holdCard));
  if (rows == 0) hc->addWidget(label(QStringLiteral("Holdings unavailable"), 13, 400, textColor(holdCard, 0.6), holdCard));
  for (int i = 0; i < rows; ++i) {
    const EtfHolding &h = holdings[std::size_t(i)];
    auto *line = new QWidget(holdCard);
    auto *l = new QHBoxLayout(line);
    l->setContentsMargins(6, 4, 6, 4);
    auto *names = new QVBoxLayout;
    names->addWidget(label(h.ticker ? *h.ticker : h.name, 15, 600, color(palette::kEtfAccent), line));
    names->addWidget(label(h.name, 12, 400, textColor(line, 0.7), line));
    l->addLayout(names, 1);
    auto *weight = new QVBoxLayout;
    weight->addWidget(new ProgressBarView(h.weightPercentage / 100.0, 4, line));
    weight->addWidget(label(percentText(h.weightPercentage, 2), 12, 500, std::nullopt, line));
    auto *weightBox = new QWidget(line);
    weightBox->setLayout(weight);
    // Every holding is a separate widget with its own layout, so only fixed widths here and on the
    // value make the bars and amounts line up from row to row.
    weightBox->setFixedWidth(112);
    l->addWidget(weightBox);
    auto *value = label(h.marketValue ? money(*h.marketValue, std::nullopt, true) : kAbsent, 12, 500, std::nullopt, line);
    value->setFixedWidth(84);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(value);
    hc->addWidget(line);
  }

  if (wide) {
    grid->addWidget(sectorCard, 0, 0);
    grid->addWidget(geoCard, 0, 1);
    // Spans both columns, under the sector and country cards.
    grid->addWidget(holdCard, 1, 0, 1, 2);
  } else {
    grid->addWidget(sectorCard, 0, 0);
    grid->addWidget(geoCard, 1, 0);
    grid->addWidget(holdCard, 2, 0);
  }
  return w;
}

QWidget *buildDataFooter(const EtfProfile &profile, QWidget *parent) {
  // The source's own update time is preferred, and the time of the last sync stands in for it.
  // With neither there is no footer and the result is null, so the caller has to check before
  // adding it to a layout.
  const auto date = profile.sourceUpdatedAt ? profile.sourceUpdatedAt : profile.lastSyncedAt;
  if (!date) return nullptr;
  auto *l = label(QStringLiteral("ETF data updated on ") + formatDate(date->toQDateTime(), DateStyle::mediumPadded) + QLatin1Char('.'),
                  11, 400, textColor(parent, 0.6), parent);
  l->setObjectName(QStringLiteral("etf-data-footer"));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace etf

// ---- holdings ----
namespace {
// Used twice, by the painter for each row and by setShowAll for the height of the list. The two
// must agree, or rows would be cut off or leave a gap. The offsets in paintRow are also laid out
// for this height.
constexpr int kHoldingRowHeight = 108;

// Draws a holding straight onto the list's painter, so a fund with many holdings needs no widgets
// per row. Everything is placed by hand from the row's rectangle.
class HoldingRowPainter : public RowPainter {
 public:
  int rowHeight(const QModelIndex &, int) const override { return kHoldingRowHeight; }
  void paintRow(QPainter &p, const RowPaint &r) const override {
    // The cast is unchecked, so this painter may only serve a list whose model is a
    // RecordListModel of EtfHolding, as the holdings section sets it up.
    const auto *model = static_cast<const RecordListModel<EtfHolding> *>(r.index.model());
    const EtfHolding *h = model->recordAt(r.index.row());
    if (!h) return;
    p.setRenderHint(QPainter::Antialiasing);
    // Takes 5 pixels off above and below: a row of 108 holds a box of 98, with 10 between
    // neighbouring boxes.
    const QRectF box = r.rect.adjusted(0, 5, 0, -5);
    p.setPen(QPen(textColor(r.context, r.hovered ? 0.2 : 0.08), 1));
    p.setBrush(color(palette::kWhite, r.hovered ? 0.07 : 0.04));
    p.drawRoundedRect(box, 22, 22);
    const QRectF icon(box.left() + 14, box.top() + 16, 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(color(palette::kEtfBlue, 0.12));
    p.drawRoundedRect(icon, 12, 12);
    drawLine(p, icon, QStringLiteral("\U0001F3E2"), font(r.context, 18), color(palette::kEtfBlue), Qt::AlignCenter);
    // Keeps 120 pixels free on the right for weight and market value. Those are drawn 106 wide
    // from there, which leaves a margin of 14, the same as left of the icon.
    const double left = icon.right() + 12, right = box.right() - 120;
    drawLine(p, QRectF(left, box.top() + 12, right - left, 20), h->ticker ? *h->ticker : h->name, font(r.context, 15, 600), textColor(r.context));
    drawLine(p, QRectF(left, box.top() + 33, right - left, 18), h->name, font(r.context, 12), textColor(r.context, 0.75));
    // The next free line below the two names. The joined labels move it from 54 to 72; without
    // them the valuation pill moves up into their place.
    double y = box.top() + 54;
    if (const auto sub = joinDistinctLabels({h->sector, h->industry, h->country})) {
      drawLine(p, QRectF(left, y, right - left, 16), *sub, font(r.context, 11), textColor(r.context, 0.6));
      y += 18;
    }
    if (h->valuation) {
      const QColor c = QColor::fromRgba(h->valuation->color());
      // Fill and border are the valuation colour at alpha 0.12 and 0.35. Each lambda changes a
      // copy, so c stays opaque for the text.
      const QRectF pill = drawPill(p, QPointF(left, y), h->valuation->label(), font(r.context, 10, 700), c, [&] { QColor f = c; f.setAlphaF(0.12); return f; }(),
                                   [&] { QColor f = c; f.setAlphaF(0.35); return f; }());
      // Starts 8 pixels after the pill, whose width depends on its label and is known only from
      // the rectangle drawPill returned.
      if (const auto gap = h->valuation->gapLabel())
        drawLine(p, QRectF(pill.right() + 8, y, right - pill.right() - 8, pill.height()), *gap, font(r.context, 11, 600), c);
    }
    drawLine(p, QRectF(right, box.top() + 24, 106, 18), percentText(h->weightPercentage, 2), font(r.context, 13, 600, true),
             textColor(r.context), Qt::AlignRight | Qt::AlignVCenter);
    if (h->marketValue)
      drawLine(p, QRectF(right, box.top() + 44, 106, 16), formatCurrency(*h->marketValue, {.compact = true}), font(r.context, 11),
               color(palette::kWhite, 0.8), Qt::AlignRight | Qt::AlignVCenter);
  }
};
}  // namespace

namespace {

// The holdings of the details shown last, largest first: the tab is built
// anew on every visit, the sort is done once per loaded details.
QList<EtfHolding> sortedHoldingsOf(const std::shared_ptr<const EtfDetails> &details) {
  // A weak pointer recognises the last details without keeping them alive. Once they are freed,
  // lock() gives null, which differs from any live details and forces a new sort. The details
  // passed in must not be null. Neither static is locked, so calls belong on the GUI thread.
  static std::weak_ptr<const EtfDetails> last;
  static QList<EtfHolding> sorted;
  if (last.lock() != details || sorted.size() != qsizetype(details->holdings.size())) {
    const std::vector<EtfHolding> byWeight = sortedHoldingsByWeight(details->holdings);
    sorted = QList<EtfHolding>(byWeight.begin(), byWeight.end());
    last = details;
  }
  return sorted;
}

}  // namespace

// Puts a chart of the largest holdings above a list that can be unfolded. The list is filled only
// at the very end, by setShowAll, once the model, the list and the toggle exist.
EtfHoldingsSection::EtfHoldingsSection(std::shared_ptr<const EtfDetails> details, QWidget *parent)
    : QWidget(parent), details_(std::move(details)) {
  setObjectName(QStringLiteral("etf-holdings-section"));
  sorted_ = sortedHoldingsOf(details_);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(label(QStringLiteral("Top Holdings"), 20, 600, std::nullopt, this));
  std::vector<BarPoint> points;
  // Takes the first ten of a list already sorted by weight, so these are the ten largest.
  for (int i = 0; i < std::min<int>(10, int(sorted_.size())); ++i)
    points.push_back({holdingBarLabel(sorted_[i]), sorted_[i].weightPercentage});
  points = topBarChartData(std::move(points));
  QVBoxLayout *inner = nullptr;
  QWidget *chartCard = card(this, &inner);
  // Tested after topBarChartData, so the notice depends on what the chart would really be given.
  if (points.empty()) {
    unavailable_ = label(QStringLiteral("Holdings unavailable"), 13, 400, textColor(this, 0.6), chartCard);
    unavailable_->setObjectName(QStringLiteral("etf-holdings-unavailable"));
    inner->addWidget(unavailable_);
  } else {
    inner->addWidget(barChart(points, chartCard));
  }
  column->addWidget(chartCard);
  model_ = std::make_unique<RecordListModel<EtfHolding>>();
  list_ = new RecordListView(std::make_unique<HoldingRowPainter>(), this);
  list_->setObjectName(QStringLiteral("etf-holdings-list"));
  // A Qt view does not take ownership of its model, so model_ has to keep it alive.
  list_->setModel(model_.get());
  list_->setFrameShape(QFrame::NoFrame);
  // The list is always as tall as its rows and never scrolls by itself; scrolling is left to
  // whatever contains the section.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  connect(list_, &RecordListView::rowActivated, this, [this](int row) {
    // Both checks are needed: a row may have no record, and a holding may have no details page, in
    // which case a click does nothing.
    if (const EtfHolding *h = model_->recordAt(row))
      if (const auto path = holdingDetailsPath(*h)) pushRoute(*path);
  });
  column->addWidget(list_);
  toggle_ = textButton({}, this);
  toggle_->setObjectName(QStringLiteral("etf-holdings-toggle"));
  connect(toggle_, &QPushButton::clicked, this, [this] { setShowAll(!showAll_); });
  column->addWidget(toggle_, 0, Qt::AlignLeft);
  // Without more holdings than the short list holds, there would be nothing to unfold.
  toggle_->setVisible(sorted_.size() > kHoldingRowsShown);
  // setShowAll returns early when the value does not change. Setting the opposite first makes the
  // call below do its work, so the rows, the list height and the button text get their first
  // values from the same code as later clicks.
  showAll_ = true;
  setShowAll(false);
}

// unique_ptr needs the complete model type to delete model_, and it is known here.
EtfHoldingsSection::~EtfHoldingsSection() = default;

int EtfHoldingsSection::rowsShown() const { return model_->rowCount(); }

void EtfHoldingsSection::setShowAll(bool showAll) {
  if (showAll == showAll_) return;
  showAll_ = showAll;
  // mid() returns the whole list when it is shorter than the limit, so short funds need no case of
  // their own.
  model_->setRecords(showAll ? sorted_ : sorted_.mid(0, kHoldingRowsShown));
  // Must follow setRecords, as it counts the rows the model now holds: ten rows make 1080 pixels.
  list_->setFixedHeight(model_->rowCount() * kHoldingRowHeight);
  toggle_->setText(showAll ? QStringLiteral("Show fewer holdings") : QStringLiteral("Show all holdings"));
}

// ---- exposure ----
namespace {

// Returns a reference into the exposure, not a copy, so it is valid only while the details live.
// Industries is the branch for whatever is none of the other three.
const std::vector<ExposureItem> &exposureItemsOf(const EtfExposure &e, ExposureDimension d) {
  return d == ExposureDimension::companies ? e.companies
         : d == ExposureDimension::sectors ? e.sectors
         : d == ExposureDimension::countries ? e.countries
                                             : e.industries;
}

// Expects the items sorted already, since it simply takes the first ten.
std::vector<BarPoint> exposureBarPoints(const std::vector<ExposureItem> &sorted, ExposureDimension d) {
  std::vector<BarPoint> points;
  for (std::size_t i = 0; i < std::min<std::size_t>(10, sorted.size()); ++i)
    points.push_back({exposureItemTitle(sorted[i], d), sorted[i].percentage});
  return topBarChartData(std::move(points));
}

}  // namespace

EtfExposureSection::EtfExposureSection(std::shared_ptr<const EtfDetails> details, ExposureDimension dimension,
                                       std::function<void(ExposureDimension)> onDimension, QWidget *parent)
    : QWidget(parent), details_(std::move(details)), dimension_(dimension), onDimension_(std::move(onDimension)) {
  setObjectName(QStringLiteral("etf-exposure-section"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  // A click is only passed on through onDimension_, which may be empty. The section itself changes
  // when the owner answers with setDimension.
  tabs_ = new PillSegmentRow<ExposureDimension>(
      {{ExposureDimension::companies, QStringLiteral("Companies")}, {ExposureDimension::sectors, QStringLiteral("Sectors")},
       {ExposureDimension::countries, QStringLiteral("Countries")}, {ExposureDimension::industries, QStringLiteral("Industries")}},
      dimension_, [this](const ExposureDimension &d) { if (onDimension_) onDimension_(d); }, this);
  column->addWidget(tabs_);
  QVBoxLayout *inner = nullptr;
  QWidget *chartCard = card(this, &inner);
  chart_ = new CrossFadeSlot(kExposureSwitchMs, chartCard);
  chart_->setObjectName(QStringLiteral("etf-exposure-chart-slot"));
  inner->addWidget(chart_);
  column->addWidget(chartCard);
  body_ = new QWidget(this);
  // The constructor installs the layout on body_, which then owns it; rebuild gets it back through
  // body_->layout().
  new QVBoxLayout(body_);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body_);
  showChart(false);
  rebuild();
}

void EtfExposureSection::setDimension(ExposureDimension dimension) {
  // Comes before the early return, so the chips match the given dimension even when nothing else
  // has to change.
  tabs_->setSelected(dimension);
  if (dimension == dimension_) return;
  dimension_ = dimension;
  const auto points = exposureBarPoints(sortedExposureItems(exposureItemsOf(details_->exposure, dimension_)), dimension_);
  if (!points.empty()) {
    // The skeleton until 180 ms after the last change; a quick series of
    // changes ends it once.
    const int generation = ++switchGeneration_;
    switching_ = true;
    // Shows about as many bars as the chart will have, within limits: 2 points give 4 bars and 10
    // give 8.
    chart_->setContent(new SkeletonBarGraph(std::clamp(int(points.size()), 4, 8), 22, 280, chart_));
    // With this as context the callback is dropped if the section is deleted before the time is
    // up.
    QTimer::singleShot(kExposureSwitchMs, this, [this, generation] {
      // Each change takes a new number. With two changes inside 180 ms the first timer holds 1,
      // finds 2 and leaves, and only the second one brings in the chart.
      if (generation != switchGeneration_) return;
      switching_ = false;
      showChart(true);
    });
  } else {
    // With no data there is nothing to announce with a skeleton, so the notice goes in at once.
    switching_ = false;
    showChart(true);
  }
  // The rows switch immediately; only the chart waits for the timer.
  rebuild();
}

void EtfExposureSection::showChart(bool fade) {
  // Works the points out again from dimension_ instead of taking them from the caller, so a
  // delayed call draws the dimension that is selected by then.
  const auto points = exposureBarPoints(sortedExposureItems(exposureItemsOf(details_->exposure, dimension_)), dimension_);
  if (points.empty()) {
    auto *none = label(QStringLiteral("Exposure unavailable"), 13, 400, textColor(this, 0.6), chart_);
    none->setObjectName(QStringLiteral("etf-exposure-unavailable"));
    chart_->setContent(none, fade);
  } else {
    chart_->setContent(barChart(points, chart_), fade);
  }
}

// Empties body_ and fills it anew for the current dimension and showAll_. The old widgets are
// deleted at once and not later, so it must not be called directly from a signal of one of them.
void EtfExposureSection::rebuild() {
  QLayout *layout = body_->layout();
  // takeAt gives up the item but not its widget, so both are deleted; deleting only the item would
  // leave the old row on screen.
  while (QLayoutItem *item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const auto sorted = sortedExposureItems(exposureItemsOf(details_->exposure, dimension_));
  if (!sorted.empty()) {
    auto *pill = new PillBadge(QStringLiteral("Top exposure: ") + sorted.front().label + QLatin1Char(' ') + percentText(sorted.front().percentage, 2),
                               {.color = palette::kEtfBlue, .backgroundColor = palette::kEtfBlue.withAlpha(0.12), .borderColor = palette::kEtfBlue.withAlpha(0.3)},
                               body_);
    layout->addWidget(pill);
  }
  // The short list is capped by the real number of items, so the loop below cannot run past the
  // end.
  rowsShown_ = int(showAll_ ? sorted.size() : std::min<std::size_t>(kExposureRowsShown, sorted.size()));
  for (int i = 0; i < rowsShown_; ++i) {
    const ExposureItem &item = sorted[std::size_t(i)];
    QVBoxLayout *rc = nullptr;
    QWidget *rowCard = card(body_, &rc, 22, 14);
    const QString ticker = item.ticker.value_or(QString()).trimmed();
    const bool companies = dimension_ == ExposureDimension::companies;
    rc->addWidget(row(rowCard, companies && !ticker.isEmpty() ? ticker : item.label, percentText(item.percentage, 2), 13));
    // The name gets a second line only if it adds something. Ticker "ABC" with label "Abc
    // Holdings" gives two lines, while the label "abc" differs only in case and is left out.
    if (companies && !ticker.isEmpty() && !item.label.trimmed().isEmpty() && item.label.trimmed().toUpper() != ticker.toUpper())
      rc->addWidget(label(item.label, 12, 400, textColor(rowCard, 0.75), rowCard));
    if (companies)
      if (const auto sub = exposureItemSubtitle(item)) rc->addWidget(label(*sub, 11, 400, textColor(rowCard, 0.6), rowCard));
    layout->addWidget(rowCard);
  }
  if (sorted.size() > std::size_t(kExposureRowsShown)) {
    toggle_ = textButton(showAll_ ? QStringLiteral("Show fewer exposure rows") : QStringLiteral("Show all exposure rows"), body_);
    connect(toggle_, &QPushButton::clicked, this, [this] {
      showAll_ = !showAll_;
      // The button sits in body_ and would be deleted inside its own clicked signal if rebuild ran
      // now. Queued, it runs once control is back in the event loop.
      QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    layout->addWidget(toggle_);
  } else {
    // The old button was deleted above, so the pointer must not keep its address.
    toggle_ = nullptr;
  }
}

// ---- overlap ----
namespace {
// Ties a dimension to its title, the phrase for its empty text and its colour, so that chips,
// tiles and segments agree.
struct DimensionInfo {
  ExposureDimension dimension;
  const char *name;
  const char *phrase;
  style::Argb colour;
};
// Must stay in the order of the enum's values, because rebuildBreakdown uses the dimension as an
// index. The same order sets the chips, the tiles and the segments.
const DimensionInfo kDimensions[4] = {
    {ExposureDimension::companies, "Companies", "company overlap", palette::kEtfAccent},
    {ExposureDimension::sectors, "Sectors", "sector overlap", palette::kEtfBlue},
    {ExposureDimension::countries, "Countries", "country overlap", palette::kEtfGain},
    {ExposureDimension::industries, "Industries", "industry overlap", palette::kEtfLoss},
};
double coverageOf(const EtfPortfolioOverlapCoverage &c, ExposureDimension d) {
  return d == ExposureDimension::companies ? c.companies : d == ExposureDimension::sectors ? c.sectors
         : d == ExposureDimension::countries ? c.countries : c.industries;
}
const std::vector<EtfPortfolioOverlapItem> &itemsOf(const EtfPortfolioOverlap &o, ExposureDimension d) {
  return d == ExposureDimension::companies ? o.companies : d == ExposureDimension::sectors ? o.sectors
         : d == ExposureDimension::countries ? o.countries : o.industries;
}
// A small tinted box with a caption over a value, both tints being made from one colour. As with
// the cards, the id selector must match the object name, or the labels inside would get the border
// too.
QWidget *chip(const QString &name, const QString &value, style::Argb c, QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setObjectName(QStringLiteral("etf-chip"));
  w->setAttribute(Qt::WA_StyledBackground);
  w->setStyleSheet(QStringLiteral("#etf-chip { border-radius: 16px; background: %1; border: 1px solid %2; }")
                       .arg(color(c, 0.12).name(QColor::HexArgb), color(c, 0.2).name(QColor::HexArgb)));
  auto *l = new QVBoxLayout(w);
  l->setContentsMargins(12, 10, 12, 10);
  l->addWidget(label(name, 10, 500, textColor(parent, 0.7), w));
  l->addWidget(label(value, 14, 600, color(c), w));
  return w;
}
}  // namespace

// Keeps its own copy of the overlap, so the breakdown can be rebuilt later without the caller's
// data.
EtfOverlapTab::EtfOverlapTab(const EtfPortfolioOverlap &overlap, QWidget *parent) : QWidget(parent), overlap_(overlap) {
  setObjectName(QStringLiteral("etf-overlap-tab"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // Here the explanation is the whole tab: no score, no segments and no breakdown are built.
  if (!overlap_.available) {
    QVBoxLayout *ec = nullptr;
    QWidget *empty = card(this, &ec);
    ec->addWidget(label(QStringLiteral("Portfolio overlap becomes available once we can map this ETF against your holdings."), 15, 500, std::nullopt, empty));
    auto *second = label(overlapEmptyText(overlap_), 13, 400, textColor(empty, 0.7), empty);
    second->setObjectName(QStringLiteral("etf-overlap-empty"));
    ec->addWidget(second);
    column->addWidget(empty);
    return;
  }
  // Clamped once and used for both the donut and the text below, so the two cannot disagree.
  const double score = clampedScore(overlap_.scorePercentage);
  QVBoxLayout *sc = nullptr;
  QWidget *scoreCard = card(this, &sc);
  sc->addWidget(label(QStringLiteral("Overlap Score"), 20, 600, std::nullopt, scoreCard));
  auto *sentence = label(overlapSentence(overlap_), 13, 400, textColor(scoreCard, 0.8), scoreCard);
  sentence->setObjectName(QStringLiteral("etf-overlap-sentence"));
  sc->addWidget(sentence);
  CustomPieChartWidget::Options pie;
  // The second slice fills the ring: a score of 37 leaves 63. The clamp keeps it from going
  // negative.
  pie.data = {PieSlice{QStringLiteral("Overlap"), score}, PieSlice{QStringLiteral("Remaining"), std::clamp(100 - score, 0.0, 100.0)}};
  pie.engine = 2;
  pie.height = 222;
  pie.innerRadius = QStringLiteral("78%");
  auto *donut = new CustomPieChartWidget(std::move(pie), style::kPieChart, scoreCard);
  donut->setFixedHeight(248);
  // Mouse events pass through to what lies beneath, so the donut gives no hover or click reaction.
  donut->setAttribute(Qt::WA_TransparentForMouseEvents);
  sc->addWidget(donut);
  auto *centre = label(QStringLiteral("ETF overlap  ") + formatFixed(score, 0) + QLatin1Char('%'), 16, 600, std::nullopt, scoreCard);
  centre->setObjectName(QStringLiteral("etf-overlap-centre"));
  centre->setAlignment(Qt::AlignCenter);
  sc->addWidget(centre);
  auto *chips = new QWidget(scoreCard);
  auto *flow = new FlowLayout(chips, 10, 10);
  for (const DimensionInfo &d : kDimensions)
    flow->addWidget(chip(QString::fromLatin1(d.name), percentText(coverageOf(overlap_.coverage, d.dimension), 1), d.colour, chips));
  sc->addWidget(chips);

  QVBoxLayout *cc = nullptr;
  QWidget *coverCard = card(this, &cc);
  cc->addWidget(label(QStringLiteral("Shared Exposure"), 20, 600, std::nullopt, coverCard));
  auto *tiles = new QGridLayout;
  tiles->setSpacing(10);
  int i = 0;
  for (const DimensionInfo &d : kDimensions) {
    const auto &items = itemsOf(overlap_, d.dimension);
    QVBoxLayout *tc = nullptr;
    QWidget *tile = card(coverCard, &tc, 20, 14);
    tc->addWidget(label(QString::fromLatin1(d.name), 11, 500, textColor(tile, 0.7), tile));
    tc->addWidget(label(percentText(coverageOf(overlap_.coverage, d.dimension), 1), 24, 600, color(d.colour), tile));
    // front() is reached only when the list has items, since the whole joined text belongs to the
    // second branch.
    tc->addWidget(label(items.empty() ? QStringLiteral("No major overlap") : QStringLiteral("Top: ") + items.front().label, 12, 400,
                        textColor(tile, 0.7), tile));
    // Fills two columns row by row: tiles 0 and 1 on top, 2 and 3 below.
    tiles->addWidget(tile, i / 2, i % 2);
    ++i;
  }
  cc->addLayout(tiles);
  auto *top = new QGridLayout;
  top->setSpacing(16);
  // The tab is still being constructed and has no real width yet, so the parent's is used where
  // there is one.
  const bool wide = (parent ? parent->width() : width()) >= kWide;
  top->addWidget(scoreCard, 0, 0);
  // Beside the score at (0, 1) when wide, below it at (1, 0) otherwise.
  top->addWidget(coverCard, wide ? 0 : 1, wide ? 1 : 0);
  column->addLayout(top);
  column->addWidget(label(QStringLiteral("Overlap Breakdown"), 20, 600, std::nullopt, this));
  std::vector<std::pair<ExposureDimension, QString>> segments;
  for (const DimensionInfo &d : kDimensions) segments.push_back({d.dimension, QString::fromLatin1(d.name)});
  auto *seg = new PillSegmentRow<ExposureDimension>(std::move(segments), dimension_, [this](const ExposureDimension &d) { selectDimension(d); }, this);
  seg->setObjectName(QStringLiteral("etf-overlap-dimensions"));
  column->addWidget(seg);
  breakdown_ = new QWidget(this);
  new QVBoxLayout(breakdown_);
  breakdown_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(breakdown_);
  // Can be called directly here, as no button of the breakdown is in the middle of a click.
  rebuildBreakdown();
}

void EtfOverlapTab::selectDimension(ExposureDimension dimension) {
  dimension_ = dimension;
  // Every dimension starts folded, even if the one before was unfolded.
  showAll_ = false;
  // The row is not kept in a member and is found by name, so the name must match the one set in
  // the constructor. In the tab without overlap data it does not exist, hence the check.
  if (auto *seg = findChild<PillSegmentRow<ExposureDimension> *>(QStringLiteral("etf-overlap-dimensions"))) seg->setSelected(dimension);
  // Runs from the segment's own callback, so the rebuild waits until that click has been handled.
  QMetaObject::invokeMethod(this, [this] { rebuildBreakdown(); }, Qt::QueuedConnection);
}

// Replaces the whole breakdown from overlap_, dimension_ and showAll_. Those three must be set
// beforehand, as nothing is passed in.
void EtfOverlapTab::rebuildBreakdown() {
  QLayout *layout = breakdown_->layout();
  while (QLayoutItem *item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const DimensionInfo &info = kDimensions[int(dimension_)];
  const auto sorted = overlapItemsSorted(itemsOf(overlap_, dimension_));
  QVBoxLayout *bc = nullptr;
  QWidget *box = card(breakdown_, &bc);
  layout->addWidget(box);
  // Both are reset before the early return below, so an empty dimension does not keep a pointer to
  // the deleted button or the old count.
  toggle_ = nullptr;
  cardsShown_ = 0;
  if (sorted.empty()) {
    auto *empty = label(overlapDimensionEmptyText(QString::fromLatin1(info.phrase), overlap_.portfolioName), 13, 400, textColor(box, 0.7), box);
    empty->setObjectName(QStringLiteral("etf-overlap-dimension-empty"));
    bc->addWidget(empty);
    return;
  }
  auto *head = new QHBoxLayout;
  head->addWidget(label(QString::fromLatin1(info.name) + QStringLiteral(" already in your portfolio"), 18, 600, std::nullopt, box), 1);
  head->addWidget(new PillBadge(percentText(coverageOf(overlap_.coverage, dimension_), 1) + QStringLiteral(" of ETF"),
                                {.color = palette::kEtfBlue, .backgroundColor = palette::kEtfBlue.withAlpha(0.14), .borderColor = palette::kEtfBlue.withAlpha(0.28)}, box));
  bc->addLayout(head);
  std::vector<BarPoint> points;
  const bool companies = dimension_ == ExposureDimension::companies;
  // The chart keeps to the short limit even when all cards are unfolded, so its fixed height stays
  // enough for the bars. They show each item's share of the ETF, not the shared part.
  for (std::size_t i = 0; i < std::min<std::size_t>(kOverlapRowsShown, sorted.size()); ++i)
    points.push_back({overlapBarLabel(sorted[i], companies), sorted[i].etfPercentage});
  bc->addWidget(barChart(points, box));
  cardsShown_ = int(showAll_ ? sorted.size() : std::min<std::size_t>(kOverlapRowsShown, sorted.size()));
  for (int i = 0; i < cardsShown_; ++i) {
    const EtfPortfolioOverlapItem &item = sorted[std::size_t(i)];
    QVBoxLayout *ic = nullptr;
    QWidget *itemCard = card(box, &ic, 22, 16);
    const QString ticker = item.ticker.value_or(QString()).trimmed();
    const QString title = companies && !ticker.isEmpty() ? *item.ticker : item.label;
    auto *top = new QHBoxLayout;
    top->addWidget(label(title, 15, 600, std::nullopt, itemCard), 1);
    top->addWidget(new PillBadge(QStringLiteral("Shared ") + percentText(item.sharedPercentage, 1),
                                 {.color = palette::kEtfLoss, .backgroundColor = palette::kEtfLoss.withAlpha(0.12), .borderColor = palette::kEtfLoss.withAlpha(0.22)}, itemCard));
    ic->addLayout(top);
    // The same rule as for the exposure rows: the name appears under the ticker only if it is more
    // than the ticker in another case.
    if (companies && !ticker.isEmpty() && item.label.trimmed().toUpper() != ticker.toUpper())
      ic->addWidget(label(item.label, 12, 400, textColor(itemCard, 0.75), itemCard));
    if (const QString context = overlapContextLine(item); !context.isEmpty())
      ic->addWidget(label(context, 11, 400, textColor(itemCard, 0.6), itemCard));
    auto *bubbles = new QWidget(itemCard);
    auto *bflow = new FlowLayout(bubbles, 10, 10);
    bflow->addWidget(chip(QStringLiteral("In ETF"), percentText(item.etfPercentage, 1), palette::kEtfAccent, bubbles));
    bflow->addWidget(chip(QStringLiteral("In Portfolio"), percentText(item.portfolioPercentage, 1), palette::kEtfBlue, bubbles));
    bflow->addWidget(chip(QStringLiteral("Shared"), percentText(item.sharedPercentage, 1), palette::kEtfLoss, bubbles));
    ic->addWidget(bubbles);
    bc->addWidget(itemCard);
  }
  // Compared with the full list and not with the cards shown, so the button stays after unfolding
  // and can fold the list again.
  if (sorted.size() > std::size_t(kOverlapRowsShown)) {
    toggle_ = textButton(showAll_ ? QStringLiteral("Show fewer rows") : QStringLiteral("Show all rows"), box);
    toggle_->setObjectName(QStringLiteral("etf-overlap-toggle"));
    connect(toggle_, &QPushButton::clicked, this, [this] {
      showAll_ = !showAll_;
      // The button lies in the box that the rebuild deletes, so the rebuild has to wait until its
      // signal is over.
      QMetaObject::invokeMethod(this, [this] { rebuildBreakdown(); }, Qt::QueuedConnection);
    });
    bc->addWidget(toggle_, 0, Qt::AlignLeft);
  }
}

}  // namespace tarvolo
