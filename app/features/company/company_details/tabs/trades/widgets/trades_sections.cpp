/*
 * Builds the sections of a trades page from a state object and a context of callbacks. A section
 * builder reads the state once and returns a new widget under the given parent: a skeleton while
 * loading, a message or failure view in place of absent data, or the real content. The sections do
 * not watch the state, so showing a change means building them again. User choices leave through
 * the cubit and the callbacks in the context. TradeFiguresRow differs in that it rebuilds itself
 * when its width crosses a limit.
 */
#include "features/company/company_details/tabs/trades/widgets/trades_sections.h"
#include "widgets/sections/failure_view.h"

#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"
#include "features/company/company_details/tabs/trades/widgets/price_dominance_chart.h"
#include "features/company/company_details/tabs/trades/widgets/price_dominance_model.h"
#include "features/company/company_details/tabs/trades/widgets/trades_chart_data.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "widgets/lists/fitted_record_list_view.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/trading/trade_rows/trade_row_painter.h"
#include "style/activity_palette.h"
#include "style/palette.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "utils/logging/logger.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/core/bar_plot_widget.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace trades_sections {

namespace {

using namespace sections;


// A value that is not a number fails both comparisons and gets the neutral colour.
style::Argb netColor(double value) {
  if (value > 0) return style::palette::kGain;
  if (value < 0) return style::palette::kLoss;
  return style::palette::kNeutral;
}

// Adding the content to the layout makes the box its parent. That is why callers can pass a
// skeleton created without a parent, or a message created under another one.
QWidget *padded(QWidget *content, QWidget *parent, int padding = 16) {
  auto *box = new QWidget(parent);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, padding, 0, padding);
  layout->addWidget(content);
  return box;
}

// Both sides give their control the same object name, so a lookup by name has to start inside the
// section of the wanted side.
QWidget *rangeControl(TradingSummaryRange selected, std::function<void(TradingSummaryRange)> onSelected, QWidget *parent) {
  auto *row = new PillSegmentRow<TradingSummaryRange>(
      {{TradingSummaryRange::all, QStringLiteral("ALL")},
       {TradingSummaryRange::oneYear, QStringLiteral("1Y")},
       {TradingSummaryRange::oneMonth, QStringLiteral("1M")}},
      selected, [onSelected](const TradingSummaryRange &range) { onSelected(range); }, parent);
  row->setObjectName(QStringLiteral("trade-range-control"));
  return row;
}

// A tappable row of a holder table.
class TableRow : public QWidget {
 public:
  // An empty callback makes a plain row with the normal cursor; the header and the institution
  // rows are built that way.
  TableRow(std::function<void()> onTap, QWidget *parent) : QWidget(parent), onTap_(std::move(onTap)) {
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The tap counts on release and only inside the row, so moving off the row before letting go
  // cancels it.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

struct Cell {
  QString text;
  int weight = 400;
  std::optional<style::Argb> color{};
};

// A bordered table: a header row, then rows in alternating shades.
QWidget *holderTable(const QStringList &headers, const std::vector<std::vector<Cell>> &rows,
                     const std::vector<std::function<void()>> &taps, QWidget *parent) {
  auto *table = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(table);
  const AppTheme &theme = themeOf(parent);
  // Shares of the width for the name, the count and the percentage. At 600 free pixels the columns
  // get 300, 200 and 100, and a column beyond the third would reuse the last share.
  const int stretches[] = {3, 2, 1};
  auto makeRow = [&](const std::vector<Cell> &cells, std::function<void()> onTap, style::Argb shade, bool header) {
    auto *row = new TableRow(std::move(onTap), table);
    // A plain child widget does not paint its own background, so the shade goes into the palette's
    // window colour and auto fill draws it.
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, shade.toQColor());
    row->setPalette(palette);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 12, 8);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The columns after the name hold the figures.
      QLabel *label = lookText(cells[i].text, row,
                           {.size = 13, .weight = cells[i].weight, .color = cells[i].color, .wrap = false,
                            .align = (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                            .tabular = i > 0 && !header});
      label->setMinimumWidth(10);
      // Each row is a layout of its own, so the columns line up only if all rows split their width
      // alike. Ignoring the text's preferred width leaves the split to the stretch factors;
      // otherwise a long name would push the figures of its row aside.
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      h->addWidget(label, stretches[std::min<std::size_t>(i, 2)]);
    }
    layout->addWidget(row);
  };
  std::vector<Cell> headerCells;
  for (const QString &h : headers) headerCells.push_back({h, 700});
  makeRow(headerCells, {}, theme.scheme.surface.withAlpha(0.8), true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The list of taps may be shorter than the rows, or empty; rows beyond its end cannot be
    // clicked.
    makeRow(rows[i], i < taps.size() ? taps[i] : std::function<void()>(),
            theme.scheme.surface.withAlpha(i % 2 == 0 ? 0.35 : 0.55), false);
  }
  // The card is what callers receive, so an object name they set lands on the card and not on the
  // inner table. It has no parent until the caller adds it to a layout.
  return new SurfaceCard(table, sections::cardLook(0, 12.0));
}

// The first five trades of a side as a painted list, as tall as its rows:
// the page scrolls it. A click or Enter on a row opens its trade.
template <class T, class Painter>
QWidget *recentTrades(const std::vector<T> &trades, const QString &name, const QString &currency,
                      std::function<void(const T &)> open, QWidget *parent) {
  // The activity sections compare against a literal 5 to decide on their "Show more" button. A
  // change here has to be made there too, or the button will no longer match what the list leaves
  // out.
  constexpr std::size_t kShown = 5;
  auto *model = new RecordListModel<T>();
  // Cards 8 apart, as wide as the section.
  auto *list = new FittedRecordListView(
      std::make_unique<Painter>(model, TradeRowLook{.currency = currency, .tappable = true, .side = 0, .around = 4}), parent);
  // Made after its view, so that it goes after it.
  model->setParent(parent);
  // The minimum keeps the end iterator inside the vector: three trades give three rows, twelve
  // give the first five in the order received.
  model->setRecords(QList<T>(trades.begin(), trades.begin() + qsizetype(std::min(trades.size(), kShown))));
  list->setObjectName(name);
  list->setModel(model);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setAttribute(Qt::WA_TranslucentBackground);
  QObject::connect(list, &RecordListView::rowActivated, list, [model, open = std::move(open)](int row) {
    const T *trade = model->recordAt(row);
    if (!trade || !open) return;
    const T chosen = *trade;  // opening a profile may rebuild the section
    open(chosen);
  });
  return list;
}

charts::BarPlotConfig monthlyBarConfig(std::vector<QColor> palette) {
  charts::BarPlotConfig config;
  // The insider bars can name one month twice, once for buys and once for sells, and this setting
  // is there for such repeated names.
  config.mergeCategories = true;
  config.barPixels = 20;
  config.palette = std::move(palette);
  config.readout = charts::BarPlotConfig::Readout::nameValue;
  config.readoutOnTap = false;
  config.crosshair = true;
  config.format = CompactNumberFormat().asFunction();
  return config;
}

QWidget *monthlyChart(const std::vector<MonthlyTradeBar> &bars, QWidget *parent) {
  // Items and colours are filled in the same loop, so colour n belongs to bar n. Skipping a bar in
  // one list but not in the other would shift the colours that follow.
  std::vector<charts::BarPlotItem> items;
  std::vector<QColor> palette;
  for (const MonthlyTradeBar &bar : bars) {
    items.push_back({bar.month, bar.value});
    const style::Argb color = bar.type == MonthlyTradeBar::Type::sell ? style::palette::kTradeSellBar
                              : bar.type == MonthlyTradeBar::Type::buy ? style::palette::kTradeBuyBar
                                                                       : themeOf(parent).scheme.primary;
    palette.push_back(color.toQColor());
  }
  auto *plot = new charts::BarPlotWidget(monthlyBarConfig(palette), style::kBarChart);
  plot->setObjectName(QStringLiteral("monthly-trades-chart"));
  plot->setItems(std::move(items));
  plot->setFixedHeight(200);
  return new SurfaceCard(plot, sections::cardLook(8, 8.0));
}

}  // namespace

// Builds the explanation, the range switch and the card of totals for one side. The congressional
// card also gets a sentiment line and takes its tint from it, while the insider card keeps the
// standard look.
QWidget *summary(const CompanyTradesState &s, Side side, const Context &context, QWidget *parent) {
  const bool insider = side == Side::insider;
  const bool loading = insider ? s.isLoadingInsiderSummary : s.isLoadingCongressionalSummary;
  const bool stored = insider ? s.insiderSummary.has_value() : s.congressionalSummary.has_value();
  // The skeleton shows only on a first load. When a summary is already stored, a reload leaves its
  // figures and the range switch in place.
  if (loading && !stored) return padded(new SkeletonTable(4, 2), parent);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box);
  layout->addWidget(lookText(insider ? QStringLiteral("Insider transactions are often pre-scheduled through 10b5-1 plans. Monitor "
                                                  "patterns over time rather than individual transactions.")
                                 : QStringLiteral("Congressional trading patterns can reveal political sentiment and potential "
                                                  "regulatory impacts on the company."),
                         box, {.size = 13, .alpha = 0.8}));
  layout->addSpacing(24);
  CompanyTradesCubitV2 *cubit = context.cubit;
  layout->addWidget(rangeControl(insider ? s.insiderSummaryRange : s.congressionalSummaryRange,
                                 [cubit, insider](TradingSummaryRange range) {
                                   // The function runs long after this builder has returned, so it
                                   // holds the cubit pointer and the side by value instead of
                                   // referring to the context. Without a cubit a choice has no
                                   // effect.
                                   if (!cubit) return;
                                   if (insider) cubit->setInsiderSummaryRange(range);
                                   else cubit->setCongressionalSummaryRange(range);
                                 },
                                 box),
                    0, Qt::AlignHCenter);
  layout->addSpacing(16);

  auto *card = new QWidget(box);
  QVBoxLayout *cardLayout = columnLayout(card, 0);
  const double buying = insider ? s.insiderTotalBuying() : s.congressionalTotalBuying();
  const double selling = insider ? s.insiderTotalSelling() : s.congressionalTotalSelling();
  const double net = insider ? s.insiderNetActivity() : s.congressionalNetPosition();
  std::optional<style::Argb> tint;
  if (!insider) {
    // Without a cubit the sentiment is worked out from the trades in the state, for the range that
    // is selected there.
    const QString sentiment = cubit ? cubit->congressionalSentiment(s.congressionalSummaryRange)
                                    : congressionalSentimentOf(s.congressionalTrading, s.congressionalSummaryRange);
    // The words are searched for inside the text, so a longer phrase around them still counts.
    // Text with neither word gets the level arrow and the neutral colour.
    const bool up = sentiment.contains(QLatin1String("Bullish"));
    const bool down = sentiment.contains(QLatin1String("Bearish"));
    const style::Argb color = up ? style::palette::kGain : down ? style::palette::kLoss : style::palette::kNeutral;
    tint = color;
    const QString arrow = up ? QStringLiteral("\u2197") : down ? QStringLiteral("\u2198") : QStringLiteral("\u2192");
    QLabel *line = lookText(arrow + QStringLiteral("  ") + sentiment, card,
                        {.size = 18, .weight = 700, .color = color, .align = Qt::AlignCenter});
    line->setObjectName(QStringLiteral("congressional-sentiment"));
    cardLayout->addWidget(line);
    cardLayout->addSpacing(16);
  }
  std::function<QString(double)> format = context.formatAmount;
  // Calling an empty std::function throws, so a context without a formatter falls back to plain
  // whole numbers.
  if (!format) format = [](double v) { return formatFixed(v, 0); };
  // The amounts are turned into text here, once. The row keeps the finished strings and can
  // rebuild itself on a resize without the formatter or the state.
  auto *figures = new TradeFiguresRow({{QStringLiteral("Total Buying"), format(buying), style::palette::kGain},
                                       {QStringLiteral("Total Selling"), format(selling), style::palette::kLoss},
                                       {insider ? QStringLiteral("Net Activity") : QStringLiteral("Net Position"), format(net),
                                        netColor(net)}},
                                      card);
  cardLayout->addWidget(figures);
  SurfaceCard::Look look = sections::cardLook(16, 12.0);
  if (tint) {
    look.backgroundColor = tint->withAlpha(0.08);
    look.borderColor = tint->withAlpha(0.3);
  }
  auto *surface = new SurfaceCard(card, look, box);
  surface->setObjectName(insider ? QStringLiteral("insider-summary-card") : QStringLiteral("congressional-summary-card"));
  layout->addWidget(surface);
  return padded(box, parent);
}

// Builds the price chart of one side. The chart has no range switch of its own: it reads the range
// chosen in the summary, so both sections cover the same period. Absent prices end in a message,
// whereas an absent ratio series still leaves a plain price line to show.
QWidget *dominance(const CompanyTradesState &s, Side side, const Context &context, QWidget *parent) {
  const bool insider = side == Side::insider;
  const auto &series = insider ? s.insiderRatioSeries : s.congressionalRatioSeries;
  const bool seriesLoading = insider ? s.isLoadingInsiderRatioSeries : s.isLoadingCongressionalRatioSeries;
  // Loading prices bring up the skeleton in any case, but a loading ratio series does so only when
  // none is stored yet.
  if (s.isLoadingPriceHistory || (seriesLoading && series.empty())) return padded(new SkeletonLineGraph(1, 320.0), parent);
  // The error is tested before the empty list, because a failed load can leave the list empty too
  // and the reader should see the cause and a way to retry.
  if (s.priceHistoryError) {
    return padded(failureView(QStringLiteral("Price history unavailable: ") + *s.priceHistoryError, context.retry, parent), parent);
  }
  if (s.priceHistory.empty()) return padded(mutedMessage(QStringLiteral("Price history unavailable"), parent), parent);
  const TradingSummaryRange range = insider ? s.insiderSummaryRange : s.congressionalSummaryRange;
  const std::vector<Candle> prices = dailyPrices(s.priceHistory, range);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box);
  if (series.empty()) {
    layout->addWidget(lookText(QStringLiteral("Price (left axis)"), box, {.size = 13, .weight = 500}));
    layout->addSpacing(8);
    // With an empty series no point gets a ratio, and shading is off, so the chart draws the line
    // alone.
    layout->addWidget(new PriceDominanceChart(dominancePoints(prices, {}), context.currency, false, box));
    layout->addSpacing(8);
    const std::optional<QString> &error = insider ? s.insiderRatioError : s.congressionalRatioError;
    // A failed load and a period without trades both leave the series empty; the error text tells
    // the reader which of the two it was.
    layout->addWidget(lookText(error ? QStringLiteral("Buy/sell dominance unavailable: ") + *error
                                 : QStringLiteral("No trading activity to plot buy/sell dominance."),
                           box, {.size = 13, .alpha = 0.7}));
    return padded(box, parent);
  }
  layout->addWidget(lookText(QStringLiteral("Price with Buy/Sell Dominance"), box, {.size = 13, .weight = 500}));
  layout->addSpacing(6);
  auto *legend = new QWidget(box);
  auto *legendRow = new QHBoxLayout(legend);
  legendRow->setContentsMargins(0, 0, 0, 0);
  legendRow->setSpacing(6);
  for (auto [label, color] : {std::pair{QStringLiteral("More buys"), style::palette::kGain}, std::pair{QStringLiteral("More sells"), style::palette::kLoss}}) {
    auto *square = new QWidget(legend);
    square->setFixedSize(10, 10);
    // The name is written with its alpha part, since the default form of QColor::name drops it and
    // the square would be opaque. The legend uses an alpha of 0.25 and the chart's bands 0.18, so
    // the two are tuned separately.
    square->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(color.withAlpha(0.25).toQColor().name(QColor::HexArgb)));
    legendRow->addWidget(square);
    legendRow->addWidget(lookText(label, legend, {.size = 12, .wrap = false}));
    legendRow->addSpacing(6);
  }
  legendRow->addStretch();
  layout->addWidget(legend);
  layout->addSpacing(8);
  layout->addWidget(new PriceDominanceChart(dominancePoints(prices, series), context.currency, true, box));
  return padded(box, parent);
}

QWidget *trend(const CompanyTradesState &s, Side side, QWidget *parent) {
  const bool insider = side == Side::insider;
  // Unlike the summary, this section shows its skeleton on each load, even when an older trend is
  // stored.
  if (insider ? s.isLoadingInsiderTrend : s.isLoadingCongressionalTrend) return padded(new SkeletonLineGraph(1), parent);
  // A missing trend and a trend without entries are treated alike. The test also guarantees that
  // the optionals dereferenced below hold a value.
  const bool empty = insider ? (!s.insiderTrend || s.insiderTrend->series.empty())
                             : (!s.congressionalTrend || s.congressionalTrend->series.empty());
  if (empty) {
    return padded(mutedMessage(insider ? QStringLiteral("Insider trend data unavailable")
                                      : QStringLiteral("Congressional trend data unavailable"),
                              parent),
                  parent);
  }
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box);
  const std::optional<double> ratio = insider ? s.insiderTrend->buySellRatio : s.congressionalTrend->buySellRatio;
  layout->addWidget(lookText(buySellRatioText(ratio), box, {.size = 14, .weight = 600}));
  layout->addSpacing(8);
  CustomLineGraphWidget::Options options;
  // Each dated entry yields one point for buys and one for sells, so three dated entries give six
  // points on two lines. Entries without a date are left out.
  options.data = insider ? trendPoints(*s.insiderTrend) : trendPoints(*s.congressionalTrend);
  options.enableZoom = true;
  options.engine = 0;
  options.showLabels = true;
  options.labelsOnTop = true;
  options.height = 380;
  options.dateLabelFormatter = [](const DateTime &date) -> std::optional<QString> {
    return QLocale().toString(date.toQDateTime().date(), QStringLiteral("MMM yy"));
  };
  layout->addWidget(new CustomLineGraphWidget(std::move(options), style::kLineChart, box));
  return padded(box, parent);
}

// Builds the monthly chart and the short list from the same trades. The chart sums up all of them,
// while the list shows the first five.
QWidget *insiderActivity(const CompanyTradesState &s, const Context &context, QWidget *parent) {
  if (s.isLoadingInsiderTrading) return padded(new SkeletonTable(5, 4), parent);
  if (s.insiderTrading.empty()) return padded(mutedMessage(QStringLiteral("No insider trading data available"), parent), parent);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box);
  const std::vector<MonthlyTradeBar> bars = insiderMonthlyBars(s.insiderTrading);
  // Trades that are neither purchases nor sales, or that carry no value, produce no bars. In that
  // case the heading and the chart are left out and the list still appears.
  if (!bars.empty()) {
    layout->addWidget(lookText(QStringLiteral("Monthly Trading Volume (Green: Buys, Red: Sells)"), box, {.size = 13, .weight = 500}));
    layout->addSpacing(8);
    layout->addWidget(monthlyChart(bars, box));
  }
  layout->addSpacing(16);
  layout->addWidget(recentTrades<InsiderTrading, InsiderTradeRowPainter>(s.insiderTrading, QStringLiteral("insider-recent-trades"),
                                                                         context.currency, context.openInsider, box));
  layout->addSpacing(4);
  if (s.insiderTrading.size() > 5) {
    // The callback is copied because the context is only a reference here, while the button may be
    // clicked much later.
    auto openAll = context.openAllTrades;
    auto *more = new ShowMoreButton(QStringLiteral("Show more"), QStringLiteral("Show less"), true,
                                    [openAll] { if (openAll) openAll(Side::insider); }, box);
    more->setObjectName(QStringLiteral("insider-show-more"));
    layout->addWidget(more);
  }
  return padded(box, parent);
}

// Works with two sets of trades: the chart and the short list use the recent ones, while the
// button depends on the full number.
QWidget *congressionalActivity(const CompanyTradesState &s, const Context &context, QWidget *parent) {
  if (s.isLoadingCongressionalTrading) return padded(new SkeletonTable(3, 4), parent);
  const std::vector<CongressionalTrading> recent = s.recentCongressionalTrades();
  debugConsole(QStringLiteral("Recent congressional trades (90 days): ") + QString::number(recent.size()));
  debugConsole(QStringLiteral("All congressional trades: ") + QString::number(s.congressionalTrading.size()));
  if (recent.empty()) {
    // The error shows only when there are no recent trades to display; otherwise the trades at
    // hand stay visible and the error is not mentioned.
    if (s.congressionalTradingError) {
      return padded(failureView(QStringLiteral("Error loading data: ") + *s.congressionalTradingError, context.retry, parent), parent);
    }
    return padded(mutedMessage(QStringLiteral("No recent congressional trading activity"), parent), parent);
  }
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box);
  layout->addWidget(lookText(QStringLiteral("Congressional trading activity in the last 90 days"), box, {.size = 13, .weight = 500}));
  layout->addSpacing(12);
  layout->addWidget(monthlyChart(congressionalMonthlyBars(recent), box));
  layout->addSpacing(16);
  layout->addWidget(recentTrades<CongressionalTrading, CongressionalTradeRowPainter>(
      recent, QStringLiteral("congressional-recent-trades"), context.currency, context.openCongress, box));
  layout->addSpacing(4);
  // This counts all trades, not just the recent ones. With 3 recent trades out of 12 the list
  // shows 3 and the button still appears, because the full list has more to offer.
  if (s.congressionalTrading.size() > 5) {
    auto openAll = context.openAllTrades;
    auto *more = new ShowMoreButton(QStringLiteral("Show more"), QStringLiteral("Show less"), true,
                                    [openAll] { if (openAll) openAll(Side::congressional); }, box);
    more->setObjectName(QStringLiteral("congressional-show-more"));
    layout->addWidget(more);
  }
  return padded(box, parent);
}

// Builds the table of major shareholders from the first five records, in the order the state holds
// them. Each row opens its holder through the context's callback.
QWidget *shareholders(const CompanyTradesState &s, const Context &context, QWidget *parent) {
  if (s.isLoadingMajorShareholders) return padded(new SkeletonTable(3, 3), parent);
  if (s.majorShareholders.empty()) {
    // A load error is reported only when there are no shareholders to show, so records that are
    // already present take precedence over it.
    if (s.majorShareholdersError) {
      return padded(failureView(QStringLiteral("Error loading data: ") + *s.majorShareholdersError, context.retry, parent), parent);
    }
    return padded(mutedMessage(QStringLiteral("No major shareholders data available"), parent), parent);
  }
  std::vector<std::vector<Cell>> rows;
  std::vector<std::function<void()>> taps;
  const style::Argb primary = themeOf(parent).scheme.primary;
  for (std::size_t i = 0; i < s.majorShareholders.size() && i < 5; ++i) {
    const MajorShareholder &holder = s.majorShareholders[i];
    rows.push_back({{holder.shareholderName},
                    {compactShares(static_cast<double>(holder.shares))},
                    {holdingPercentText(holder.percentOfShares), 600, primary}});
    auto open = context.openShareholder;
    // The lambda owns copies of the callback and the holder, so a click works after the state and
    // the context passed in here are gone. Rows and taps grow together in this loop, which keeps
    // tap i with row i.
    taps.push_back([open, holder] { if (open) open(holder); });
  }
  QWidget *table = holderTable({QStringLiteral("Shareholder"), QStringLiteral("Shares"), QStringLiteral("%")}, rows, taps, parent);
  table->setObjectName(QStringLiteral("major-shareholders-table"));
  return padded(table, parent);
}

// True during loading so that the skeleton has a place, and false once a load has ended without
// holdings. Callers should ask this before building the section, because institutions has no
// message for an empty list and would show a table with nothing but its header.
bool showsInstitutions(const CompanyTradesState &s) { return s.isLoadingInstitutionalHoldings || !s.institutionalHoldings.empty(); }

QWidget *institutions(const CompanyTradesState &s, const Context &context, QWidget *parent) {
  if (s.isLoadingInstitutionalHoldings) return padded(new SkeletonTable(5, 3), parent);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 12);
  // The total may be unknown, in which case the whole card is left out, together with the
  // quarterly change, and the table moves to the top.
  if (const std::optional<double> total = s.totalInstitutionalOwnership()) {
    auto *card = new QWidget(box);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(card);
    QVBoxLayout *leftColumn = columnLayout(left, 4);
    leftColumn->addWidget(lookText(QStringLiteral("Total Institutional Ownership"), left, {.size = 14, .weight = 500}));
    // As with the sentiment, the cubit answers when there is one, and otherwise the change is
    // computed from the holdings in the state.
    const std::optional<double> change =
        context.cubit ? context.cubit->institutionalOwnershipChange() : institutionalOwnershipChangeOf(s.institutionalHoldings);
    if (change) {
      // A rise needs its plus sign added, while a fall brings its own minus: 1.5 reads "+1.5% QoQ"
      // and -0.75 reads "-0.75% QoQ".
      QLabel *line = lookText((*change > 0 ? QStringLiteral("+") : QString()) + holdingPercentText(*change) + QStringLiteral(" QoQ"), left,
                          {.size = 12, .weight = 500, .color = *change > 0 ? style::palette::kGain : style::palette::kLoss});
      line->setObjectName(QStringLiteral("institutional-change"));
      leftColumn->addWidget(line);
    }
    row->addWidget(left, 1);
    QLabel *value =
        lookText(holdingPercentText(*total), card, {.size = 20, .weight = 700, .wrap = false, .align = Qt::AlignRight, .tabular = true});
    value->setObjectName(QStringLiteral("institutional-total"));
    row->addWidget(value);
    layout->addWidget(new SurfaceCard(card, sections::cardLook(16, 12.0), box));
  }
  std::vector<std::vector<Cell>> rows;
  for (const InstitutionalHoldingV2 &holding : s.topInstitutionalHoldings()) {
    rows.push_back({{holding.institutionName},
                    {compactShares(holding.shares.toDouble())},
                    {holding.percentOfShares ? holdingPercentText(*holding.percentOfShares) : QStringLiteral("N/A")}});
  }
  // No taps are passed, so the rows of this table do not react to clicks and keep the normal
  // cursor.
  QWidget *table = holderTable({QStringLiteral("Institution"), QStringLiteral("Shares"), QStringLiteral("%")}, rows, {}, box);
  table->setObjectName(QStringLiteral("institutional-table"));
  layout->addWidget(table);
  return padded(box, parent);
}

}  // namespace trades_sections

// Starts with the stacked form, since the final width is not known yet. The first resize to 400 or
// more switches to the form with columns.
TradeFiguresRow::TradeFiguresRow(std::vector<Figure> figures, QWidget *parent) : QWidget(parent), figures_(std::move(figures)) {
  setObjectName(QStringLiteral("trade-figures"));
  build(false);
}

// At 399 pixels the figures are stacked, at 400 they stand side by side. Comparing with the
// current form means that dragging a window edge rebuilds the row when it crosses the limit and
// not at each pixel.
void TradeFiguresRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= 400;
  if (wide != wide_) build(wide);
}

void TradeFiguresRow::build(bool wide) {
  using namespace sections;
  wide_ = wide;
  // A widget accepts one layout at a time and refuses a second with a warning. The old one
  // therefore has to be emptied and deleted at once, before either branch below creates its own.
  if (QLayout *old = layout()) {
    clearLayout(old);
    delete old;
  }
  if (wide) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < figures_.size(); ++i) {
      // The line goes before each cell except the first, so three figures get two lines. The
      // stacked form places its dividers by the same rule.
      if (i > 0) {
        auto *line = new QWidget(this);
        line->setFixedSize(1, 40);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(mutedTextColor(this, 0.25).toQColor().name(QColor::HexArgb)));
        row->addWidget(line);
      }
      auto *cell = new QWidget(this);
      QVBoxLayout *c = columnLayout(cell, 4);
      c->addWidget(lookText(figures_[i].label, cell, {.size = 12, .alpha = 0.7, .align = Qt::AlignCenter}));
      QLabel *value = lookText(figures_[i].value, cell,
                               {.size = 16, .weight = 600, .color = figures_[i].color, .align = Qt::AlignCenter, .tabular = true});
      // All values share this object name in both forms, so a search for one figure has to go by
      // the order of the figures.
      value->setObjectName(QStringLiteral("trade-figure-value"));
      c->addWidget(value);
      // Equal stretch gives the figures equal widths however long their amounts are, while the
      // separating lines keep their single pixel.
      row->addWidget(cell, 1);
    }
  } else {
    QVBoxLayout *rows = columnLayout(this);
    for (std::size_t i = 0; i < figures_.size(); ++i) {
      if (i > 0) {
        rows->addSpacing(12);
        rows->addWidget(divider(this));
        rows->addSpacing(12);
      }
      auto *cell = new QWidget(this);
      auto *h = new QHBoxLayout(cell);
      h->setContentsMargins(0, 0, 0, 0);
      // The stretch lets the label take the free width, which pushes the value to the right edge
      // and lines up the amounts of all rows.
      h->addWidget(lookText(figures_[i].label, cell, {.size = 13, .alpha = 0.7}), 1);
      QLabel *value = lookText(figures_[i].value, cell, {.size = 15, .weight = 600, .color = figures_[i].color, .wrap = false,
                                                     .align = Qt::AlignRight | Qt::AlignVCenter, .tabular = true});
      value->setObjectName(QStringLiteral("trade-figure-value"));
      h->addWidget(value);
      rows->addWidget(cell);
    }
  }
}

}  // namespace tarvolo
