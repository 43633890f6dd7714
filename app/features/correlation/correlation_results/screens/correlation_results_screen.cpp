/*
 * Shows the pattern search of one ticker by redrawing from the cubit's state: its change signal
 * runs render(), which picks a page and, for loaded data, updates the widgets built once in the
 * constructor. Two snapshots of what was last drawn, shownCandles_ and shownSections_, keep the
 * partial results of a running search from rebuilding charts whose inputs are unchanged. User
 * choices go the other way: the strategy sheet calls the cubit, and the outcome comes back as a
 * new state. The constructor needs its order: widgets first, then the connection and a first
 * render(), and the search last.
 */
#include "features/correlation/correlation_results/screens/correlation_results_screen.h"

#include "features/correlation/correlation_results/widgets/correlation_cell.h"
#include "features/correlation/correlation_results/widgets/correlation_charts.h"
#include "navigation/tutorial_keys.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/candles/candlestick_engine_view.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/layout/flow_layout.h"
#include "widgets/loaders/loading_toast.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"
#include "widgets/tutorial/correlation_tutorial.h"
#include "utils/scrolling/scroll_into_view.h"

#include <QCoro/QCoroTimer>

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kSettingsGlyph{FontAwesomeGlyph::Style::solid, 0xf013};
constexpr int kMainChartHeight = 450;
constexpr int kSectionGap = 60;
constexpr double kToastOffset = 120;

const QString kExplanation = QStringLiteral(
    "Find similar chart patterns from history and see what happened next. Based on the last 70 trading days.");

// The size is in pixels and loses any fraction. Size and normal weight replace what the text role
// set, so they are applied after the label is made.
QLabel *titleLabel(const QString &text, double size, QWidget *parent) {
  auto *label = sections::text(text, style::TextRole::titleLarge, Tone::plain, parent);
  QFont f = label->font();
  f.setPixelSize(int(size));
  f.setWeight(QFont::Normal);
  label->setFont(f);
  return label;
}

// With `small` the font is pinned to 12 pixels; without it the role's own size stays, as for the
// footer. The parent may be null when the label goes to resultSection(), which adopts it.
QLabel *captionLabel(const QString &text, double alpha, QWidget *parent, bool small = true) {
  auto *label = sections::text(text, small ? style::TextRole::bodySmall : style::TextRole::bodyMedium, Tone::plain, parent);
  label->setOpacity(alpha);
  label->setAlignment(Qt::AlignHCenter);
  if (small) {
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
  }
  return label;
}

// A section of the results: title, texts and its chart, at `width`.
QWidget *resultSection(const QString &title, const QList<QWidget *> &parts, int width, QWidget *parent) {
  // The box becomes the parent of each part, wherever it was created. rebuildSections() relies on
  // this: deleting the box is enough to delete its labels and chart too.
  auto *box = new QWidget(parent);
  box->setFixedWidth(width);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, kSectionGap, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(titleLabel(title, 18, box));
  for (QWidget *part : parts) {
    part->setParent(box);
    layout->addWidget(part);
  }
  // The stretch takes up spare height, so title and texts stay at the top when the box is taller
  // than its content.
  layout->addStretch();
  return box;
}

// For 3 of 8 matches the line reads "3/8 (37.50%)"; with no matches at all it reads "0/0 (0%)".
QString countLine(int count, int all) {
  return QStringLiteral("%1/%2 (%3%)").arg(count).arg(all).arg(correlationShareText(count, all));
}

}  // namespace

// The list is built on the first call and shared afterwards, so the reference stays valid. `value`
// is what the cubit receives, and it also ends the row's object name; "close_spearman" equals the
// default strategy of a loaded state, which puts the tick on that row until another is chosen.
const QList<CorrelationStrategyOption> &correlationStrategyOptions() {
  static const QList<CorrelationStrategyOption> options = {
      {QStringLiteral("Simple and Fast"), QStringLiteral("Quick scan on closing prices"), QStringLiteral("close_default")},
      {QStringLiteral("Precise and Fast (default)"), QStringLiteral("Tighter match on closing prices"), QStringLiteral("close_spearman")},
      {QStringLiteral("Key Signals (slow)"), QStringLiteral("MA + RSI + volume"), QStringLiteral("close_ma_rsi_volume_spearman")},
      {QStringLiteral("All Signals (slowest)"), QStringLiteral("Broadest pattern search"), QStringLiteral("all_spearman")},
  };
  return options;
}

// The check keeps a zero total out of the division, and the cast keeps the division from being
// done in integers, where 1 of 3 would give 0 instead of 33.33.
QString correlationShareText(int count, int all) {
  if (all < 1) return QStringLiteral("0");
  return formatFixed(double(count) / all * 100, 2);
}

// Types are checked, not converted: an extra that is no map, or a ticker stored as a number,
// counts as no ticker. Surrounding spaces are cut, so " SPY " gives "SPY" and a text of spaces
// alone gives none.
std::optional<QString> CorrelationResultsScreen::tickerOf(const QVariant &extra) {
  if (extra.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariant value = extra.toMap().value(QStringLiteral("ticker"));
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  const QString ticker = value.toString().trimmed();
  if (ticker.isEmpty()) return std::nullopt;
  return ticker;
}

// Widgets appear in the column in the order they are added here. They start empty or without data,
// and renderLoaded() fills them, so a widget it touches has to exist before the first render()
// below.
CorrelationResultsScreen::CorrelationResultsScreen(const QVariant &extra, bool canGoBack, QWidget *parent,
                                                   std::unique_ptr<CorrelationResultsCubit> cubit)
    : QWidget(parent), cubit_(cubit ? std::move(cubit) : std::make_unique<CorrelationResultsCubit>()) {
  setObjectName(QStringLiteral("correlation-results-screen"));
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("correlation-results-scroll")});
  QToolButton *settings = PageFrame::glyphAction(kSettingsGlyph, QStringLiteral("correlation-strategy"),
                                                 QStringLiteral("Change analysis depth"));
  connect(settings, &QToolButton::clicked, this, [this] { showStrategySelector(); });
  frame_->setAppBar(QStringLiteral("Correlations"), {settings}, canGoBack);

  QWidget *column = frame_->columnWidget();
  header_ = titleLabel(QString(), 22, column);
  header_->setObjectName(QStringLiteral("correlation-header"));
  current_ = titleLabel(QString(), 22, column);
  frame_->column()->addWidget(header_);
  frame_->column()->addWidget(current_);

  mainChart_ = new CandlestickEngineView(std::vector<Candle>{}, [] {
    style::CandleChart st = style::kCandleChart;
    st.movingAveragePeriods = {0, 0, 0};  // no indicator lines on the company's chart
    return st;
  }(), column);
  mainChart_->setObjectName(QStringLiteral("correlation-main-chart"));
  mainChart_->setFixedHeight(kMainChartHeight);
  // The anchor lives in a shared instance that outlasts this screen, which is why the destructor
  // detaches the chart again.
  TutorialKeys::instance().correlationMainChart.attach(mainChart_);
  frame_->column()->addWidget(mainChart_);

  auto *explanation = new QWidget(column);
  auto *explanationRow = new QHBoxLayout(explanation);
  explanationRow->setContentsMargins(0, 8, 0, 8);
  auto *info = new QLabel(explanation);
  info->setText(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf05a}.text());
  info->setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 16));
  info->setStyleSheet(QStringLiteral("color: %1;").arg(themeOf(this).scheme.primary.toQColor().name()));
  info->setToolTip(kExplanation);
  auto *explanationText = sections::text(kExplanation, style::TextRole::bodyMedium, Tone::plain, explanation);
  explanationText->setObjectName(QStringLiteral("correlation-explanation"));
  explanationRow->addWidget(info, 0, Qt::AlignTop);
  explanationRow->addWidget(explanationText, 1);
  frame_->column()->addWidget(explanation);

  // Spinner and both text lines sit in one container, so renderLoaded() hides them together
  // through progress_; checkingLine_ also has a visibility of its own.
  progress_ = new QWidget(column);
  auto *progressLayout = new QVBoxLayout(progress_);
  progressLayout->setContentsMargins(0, 12, 0, 12);
  progressLayout->addWidget(new ProgressSpinner(progress_), 0, Qt::AlignHCenter);
  progressLine_ = sections::text(QString(), style::TextRole::bodyMedium, Tone::plain, progress_);
  progressLine_->setAlignment(Qt::AlignHCenter);
  progressLine_->setObjectName(QStringLiteral("correlation-progress"));
  checkingLine_ = sections::text(QString(), style::TextRole::bodySmall, Tone::plain, progress_);
  checkingLine_->setAlignment(Qt::AlignHCenter);
  checkingLine_->setObjectName(QStringLiteral("correlation-checking"));
  progressLayout->addWidget(progressLine_);
  progressLayout->addWidget(checkingLine_);
  frame_->column()->addWidget(progress_);

  noResults_ = sections::text(QStringLiteral("No correlations found"), style::TextRole::bodyMedium, Tone::plain, column);
  noResults_->setObjectName(QStringLiteral("correlation-none"));
  noResults_->setAlignment(Qt::AlignHCenter);
  frame_->column()->addWidget(noResults_);

  sections_ = new QWidget(column);
  sections_->setObjectName(QStringLiteral("correlation-sections"));
  sectionsLayout_ = new FlowLayout(sections_, 20, 0);
  sectionsLayout_->setContentsMargins(0, 0, 0, kSectionGap);
  frame_->column()->addWidget(sections_);

  cells_ = new CorrelationCellList(column);
  frame_->column()->addWidget(cells_);
  footer_ = captionLabel(QString(), 0.7, column, false);
  footer_->setObjectName(QStringLiteral("correlation-footer"));
  frame_->column()->addWidget(footer_);
  frame_->finish();

  // The error and no-ticker pages are siblings of the scrolled content. render() switches between
  // them through the frame, so the content widgets keep their data while a page covers them.
  errorPage_ = new QWidget(this);
  auto *errorLayout = new QVBoxLayout(errorPage_);
  errorText_ = sections::text(QString(), style::TextRole::bodyLarge, Tone::plain, errorPage_);
  errorText_->setObjectName(QStringLiteral("correlation-error"));
  errorText_->setAlignment(Qt::AlignCenter);
  errorLayout->addWidget(errorText_, 0, Qt::AlignCenter);
  frame_->addPage(errorPage_);

  noTickerPage_ = new QWidget(this);
  auto *noTickerLayout = new QVBoxLayout(noTickerPage_);
  auto *noTicker = sections::text(QStringLiteral("No ticker given"), style::TextRole::bodyLarge, Tone::plain, noTickerPage_);
  noTicker->setObjectName(QStringLiteral("correlation-no-ticker"));
  noTickerLayout->addWidget(noTicker, 0, Qt::AlignCenter);
  frame_->addPage(noTickerPage_);

  // Connected before init() starts, so no state of the search is missed. Passing `this` as context
  // drops the connection when the screen is destroyed.
  connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { render(); });
  const std::optional<QString> ticker = tickerOf(extra);
  // Set before render(), which reads it to tell "no ticker" from "still loading" while the cubit
  // has no data yet.
  hasTicker_ = ticker.has_value();
  render();
  // The direct render() above already shows a first page, as no signal has been sent at that
  // point. Without a ticker no search is started and the no-ticker page stays.
  if (ticker) fireAndForget(cubit_->init(*ticker));
}

// This body runs before the child widgets are deleted, so mainChart_ is still a live pointer when
// it is detached. Closing the cubit ends a running search, so it publishes nothing to a screen
// that is going away.
CorrelationResultsScreen::~CorrelationResultsScreen() {
  if (tutorial_) tutorial_->dispose();
  TutorialKeys::instance().correlationMainChart.detach(mainChart_);
  cubit_->closeNow();
}

// The state is read again when the timer fires, since it may have changed since the resize. A drag
// sends many resize events, but rebuildSections() returns early when the section width comes out
// the same. The timer is bound to `this` and does not fire after the screen is gone.
void CorrelationResultsScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The column takes its new width once the layouts have run; the sections
  // follow it on the next turn.
  QTimer::singleShot(0, this, [this] {
    if (const CorrelationResultsLoadedV2 *s = loadedOf(cubit_->state())) rebuildSections(*s);
  });
}

// The order of the tests decides the page. An error wins; next, any of the three states with
// loaded data shows the content, even if the route named no ticker, as can happen with a cubit
// passed in. What remains is the initial or loading state, where hasTicker_ chooses between the
// no-ticker page and the loader.
void CorrelationResultsScreen::render() {
  const CorrelationResultsState &state = cubit_->state();
  if (const auto *error = std::get_if<CorrelationResultsErrorV2>(&state)) {
    if (toast_) toast_->deleteLater();
    errorText_->setText(QStringLiteral("Error: ") + error->message);
    frame_->showPage(errorPage_);
    return;
  }
  if (const CorrelationResultsLoadedV2 *loaded = loadedOf(state)) {
    renderLoaded(*loaded);
    frame_->showContent();
    return;
  }
  if (!hasTicker_) {
    frame_->showPage(noTickerPage_);
    return;
  }
  frame_->showLoading();
}

// Runs for partial results as well as final ones, so it must be cheap to repeat and must set both
// directions of each visibility: a widget hidden by one state has to come back with the next.
void CorrelationResultsScreen::renderLoaded(const CorrelationResultsLoadedV2 &s) {
  header_->setText(QStringLiteral("Pattern Match ") + s.ticker + QStringLiteral(" with other instruments"));
  current_->setText(QStringLiteral("Current graph: ") + s.ticker);
  // The snapshot holds the full candle list, not the part that is drawn, because the comparison is
  // against the state's list. The highlighted band is computed from the current time only when the
  // candles change, so it stays put during a run.
  if (!shownCandles_ || *shownCandles_ != s.candles) {
    shownCandles_ = s.candles;
    const ChartCandles shown = mainChartCandles(s.candles);
    mainChart_->setChartCandles(std::vector<ChartCandle>(shown.begin(), shown.end()));
    mainChart_->setHighlight(patternBand(s.candles, QDateTime::currentMSecsSinceEpoch()));
  }
  progress_->setVisible(s.isLoading);
  progressLine_->setText(QStringLiteral("Finding similar patterns for ") + s.ticker + QStringLiteral("..."));
  // No current ticker becomes an empty text, which hides the line, for instance between runs.
  const QString loadingTicker = s.currentLoadingTicker.value_or(QString());
  checkingLine_->setVisible(!loadingTicker.isEmpty());
  // The index counts from zero and is shown from one: QQQ at index 2 of ten tickers reads
  // "Checking QQQ (3/10)".
  checkingLine_->setText(QStringLiteral("Checking %1 (%2/%3)")
                             .arg(loadingTicker)
                             .arg(s.currentLoadingIndex.value_or(0) + 1)
                             .arg(s.tickers.size()));
  // While a search runs an empty list is not final, as a later ticker may still bring matches, so
  // the message waits for the end.
  noResults_->setVisible(!s.isLoading && s.correlations.isEmpty());
  rebuildSections(s);
  cells_->setVisible(!s.correlations.isEmpty());
  // The list comes sorted by absolute beta, so its first kMaxCells entries are the strongest
  // matches; mid() returns a shorter list whole. The candles are passed for all tickers, keyed by
  // comparison ticker.
  cells_->setCells(s.ticker, s.correlations.mid(0, kMaxCells), s.correlationCandles);
  // Needed only when cells were cut off: 20 matches show no footer, 21 show "Showing top 20
  // correlations out of 21 total".
  footer_->setVisible(s.correlations.size() > kMaxCells);
  footer_->setText(QStringLiteral("Showing top %1 correlations out of %2 total").arg(kMaxCells).arg(s.correlations.size()));
  // The first results with two matches or more, once the search is done.
  if (!tutorialCreated_ && !s.isLoading && s.correlations.size() >= 2)
    QTimer::singleShot(0, this, &CorrelationResultsScreen::startTutorial);
  // One toast spans the whole run: partial results find toast_ set and leave it alone. At the end
  // the pointer is cleared at once, not when the delayed deletion happens, so a search started
  // right after gets a toast of its own.
  if (s.isLoading && !toast_) {
    toast_ = LoadingToast::showOver(this, QStringLiteral("Looking for patterns..."), kToastOffset);
  } else if (!s.isLoading && toast_) {
    toast_->deleteLater();
    toast_ = nullptr;
  }
}

// Throws the sections away and builds them again whenever SectionsKey differs from the last build.
// A value drawn here that changes while the key stays equal would keep its old look, so a new
// independent input also belongs in the key.
void CorrelationResultsScreen::rebuildSections(const CorrelationResultsLoadedV2 &s) {
  // Two sections share a row (half the window less 20, within the column);
  // a narrow window gives each the column's width.
  const int windowWidth = window() ? window()->width() : width();
  // The column can be wider than the visible part of the scroll area, so the smaller of the two
  // counts, less the margins. The floor of 200 keeps the width usable before the first layout has
  // given the widgets real sizes.
  const QMargins margins = frame_->column()->contentsMargins();
  const int viewport = frame_->scrollArea() ? frame_->scrollArea()->viewport()->width() : width();
  const int columnWidth =
      std::max(200, std::min(frame_->columnWidget()->width(), viewport) - margins.left() - margins.right());
  // With a window of 1000 and a column width of 848 this is min(480, 414) = 414, so two sections
  // and the gap of 20 fill a row. With a window of 640 and a column width of 568 it is min(300,
  // 274) = 274, which is under 320, so each section takes the full 568.
  int sectionWidth = std::min(windowWidth / 2 - 20, (columnWidth - 20) / 2);
  if (sectionWidth < 320) sectionWidth = columnWidth;
  SectionsKey key{s.correlations, s.histogramData, s.colors, s.candles, sectionWidth};
  if (shownSections_ && *shownSections_ == key) return;
  shownSections_ = key;
  // Painting is off during the swap so that no half-built row shows. It must be turned on again at
  // the end, so no early return may be added between the two calls.
  sections_->setUpdatesEnabled(false);
  // takeAt() hands the layout item to the caller, and deleting an item does not delete its widget,
  // so both are released here. The widget goes by deleteLater(), which lets events already under
  // way for it finish.
  while (QLayoutItem *item = sectionsLayout_->takeAt(0)) {
    if (QWidget *w = item->widget()) w->deleteLater();
    delete item;
  }
  // The old bars go away with their section, so the tutorial must not keep pointing at them. The
  // anchor gets a widget again below only when there are bins to draw.
  TutorialKeys::instance().correlationMovesChart.attach(nullptr);
  sections_->setVisible(!s.correlations.isEmpty());
  if (!s.correlations.isEmpty()) {
    QList<QWidget *> distribution = {
        sections::text(QStringLiteral("How often move of each magnitude happened historically"), style::TextRole::bodyMedium),
        captionLabel(QStringLiteral("Bar height shows frequency of each price movement percentage"), 0.6, nullptr)};
    // Without bins the section still appears with its texts, so the flow of sections does not
    // shift when the data arrives. The prediction chart below is treated the same way when there
    // are no candles.
    if (!s.histogramData.isEmpty()) {
      QWidget *bars = buildMovesDistributionChart(s.histogramData, sections_);
      TutorialKeys::instance().correlationMovesChart.attach(bars);
      distribution.push_back(bars);
    }
    sectionsLayout_->addWidget(resultSection(QStringLiteral("Moves distribution"), distribution, sectionWidth, sections_));

    QList<QWidget *> prediction = {
        captionLabel(QStringLiteral("Historical price trend followed by multiple\nprediction scenarios based on past correlations"), 0.7, nullptr),
        captionLabel(QStringLiteral("Each prediction line represents what happened after a similar pattern in history"), 0.6, nullptr)};
    if (!s.candles.isEmpty()) prediction.push_back(buildPredictionChart(s.ticker, s.candles, s.correlations, sections_));
    sectionsLayout_->addWidget(resultSection(QStringLiteral("Predicted Price Movement"), prediction, sectionWidth, sections_));

    // Matches can exist without one bullish case. The chart is then left out, while the count and
    // average are still shown; the bearish section follows the same rule.
    const bool anyBullish = std::any_of(s.correlations.begin(), s.correlations.end(), [](const Correlation &c) { return c.prediction_bullish; });
    QList<QWidget *> bullish = {
        sections::figure(countLine(s.bullishCorrelations, s.allCorrelationsCount)),
        sections::figure(QStringLiteral("Average increase: ") + formatFixed(s.bullishMove, 2) + u'%'),
        captionLabel(QStringLiteral("Only showing historical cases where price increased"), 0.6, nullptr)};
    if (anyBullish) bullish.push_back(buildMovesChart(futureMovesData(s.correlations, MovesSelection::bullish), s.colors, sections_));
    sectionsLayout_->addWidget(resultSection(QStringLiteral("Bullish moves"), bullish, sectionWidth, sections_));

    const bool anyBearish = std::any_of(s.correlations.begin(), s.correlations.end(), [](const Correlation &c) { return c.prediction_bearish; });
    QList<QWidget *> bearish = {
        sections::figure(countLine(s.bearishCorrelations, s.allCorrelationsCount)),
        sections::figure(QStringLiteral("Average decline: ") + formatFixed(s.bearishMove, 2) + u'%'),
        captionLabel(QStringLiteral("Only showing historical cases where price decreased"), 0.6, nullptr)};
    if (anyBearish) bearish.push_back(buildMovesChart(futureMovesData(s.correlations, MovesSelection::bearish), s.colors, sections_));
    sectionsLayout_->addWidget(resultSection(QStringLiteral("Bearish moves"), bearish, sectionWidth, sections_));

    // This chart needs no check of its own, since the enclosing branch already guarantees at least
    // one correlation.
    QList<QWidget *> all = {
        sections::text(QStringLiteral("Next 30 days"), style::TextRole::bodyMedium),
        captionLabel(QStringLiteral("Each line shows what happened historically after similar correlation patterns"), 0.7, nullptr),
        captionLabel(QStringLiteral("Higher lines = price went up, Lower lines = price went down"), 0.6, nullptr),
        buildMovesChart(futureMovesData(s.correlations, MovesSelection::all), s.colors, sections_)};
    sectionsLayout_->addWidget(resultSection(QStringLiteral("All correlated moves"), all, sectionWidth, sections_));
  }
  sections_->setUpdatesEnabled(true);
}

namespace {

// The widget is looked up when the step scrolls, not when the tutorial is created, because
// rebuildSections() may have replaced the bars in between. An anchor without a widget makes this
// finish at once.
QCoro::Task<> scrollAnchorIntoView(TutorialAnchor *anchor, double alignment) {
  if (QWidget *element = anchor->widget()) co_await scrollIntoView(element, alignment, 400);
}

// The tutorial can be deleted or disposed during the pause. The QPointer held by the coroutine
// turns null in the first case, and isDisposed() covers the second.
QCoro::Task<> startAfterPause(QPointer<CorrelationTutorial> tutorial) {
  co_await QCoro::sleepFor(std::chrono::milliseconds(200));
  if (tutorial && !tutorial->isDisposed()) tutorial->start();
}

}  // namespace

// Runs from a zero timer, and several finished states can queue it before the first call happens,
// so the flag is tested again here. It is never reset, which limits a screen to one tutorial.
void CorrelationResultsScreen::startTutorial() {
  if (tutorialCreated_) return;
  tutorialCreated_ = true;
  auto &keys = TutorialKeys::instance();
  tutorial_ = new CorrelationTutorial(
      this, TutorialService(), [anchor = &keys.correlationMainChart] { return scrollAnchorIntoView(anchor, 0); },
      [anchor = &keys.correlationMovesChart] { return scrollAnchorIntoView(anchor, 0); },
      // A little room above the cell: a negative alignment would push its top out of view.
      [anchor = &keys.correlationFirstMatch] { return scrollAnchorIntoView(anchor, 0.1); }, this);
  fireAndForget(startAfterPause(tutorial_));
}

// The strategy is copied because the state it points into may be replaced while the sheet is open.
// Before the first data, or on an error, there is no loaded state, but the sheet still opens.
void CorrelationResultsScreen::showStrategySelector() {
  const CorrelationResultsLoadedV2 *s = loadedOf(cubit_->state());
  const QString current = s ? s->strategy : QString();
  auto *sheet = new DialogLayer(this);
  sheet->setObjectName(QStringLiteral("correlation-strategy-sheet"));
  for (const CorrelationStrategyOption &option : correlationStrategyOptions()) {
    auto *row = new QPushButton(sheet->card());
    row->setObjectName(QStringLiteral("correlation-strategy-") + option.value);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(16, 10, 16, 10);
    auto *texts = new QVBoxLayout();
    texts->addWidget(sections::text(option.title, style::TextRole::bodyLarge, Tone::plain, row));
    texts->addWidget(sections::text(option.subtitle, style::TextRole::bodySmall, Tone::neutral, row));
    rowLayout->addLayout(texts, 1);
    if (option.value == current) {
      auto *check = new QLabel(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf00c}.text(), row);
      check->setObjectName(QStringLiteral("correlation-strategy-check"));
      check->setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 16));
      rowLayout->addWidget(check);
    }
    // Labels lie on top of the button and would take the clicks, so they let mouse events through.
    // This has to follow the creation of the last label, tick included, as findChildren() sees
    // just those that exist.
    for (QLabel *label : row->findChildren<QLabel *>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setMinimumHeight(64);
    const QString value = option.value;
    QPointer<CorrelationResultsScreen> self(this);
    // The sheet is closed before the new search starts changing the screen beneath it. `self` is
    // checked afterwards in case the screen is gone by then; the sheet as context ends the
    // connection with it.
    connect(row, &QPushButton::clicked, sheet, [sheet, self, value] {
      sheet->accept();
      if (self) self->selectStrategy(value);
    });
    sheet->cardLayout()->addWidget(row);
  }
  sheet->open();
}

// The order matters: a strategy change supersedes a running search, so starting it second would
// stop the search just begun. Choosing the strategy already in use is not filtered out here and
// also starts a search.
void CorrelationResultsScreen::selectStrategy(const QString &value) {
  fireAndForget(cubit_->changeStrategy(value));
  fireAndForget(cubit_->runSearch());
}

}  // namespace tarvolo
