/*
 * Lets the user screen ETFs: filter controls and typed texts become one set of filters, the cubit
 * loads the matching pages, and render shows its state. Choices made by control are kept in
 * filters_, while the five typed values stay in their fields, and currentFilters joins the two
 * whenever filters are needed. A control change loads at once, typing waits for a timer, and
 * loadResults drops a request whose key equals that of the last load. Scrolling near the end asks
 * for the next page. The constructor builds the widgets before it connects the cubit, because
 * render touches nearly all of them.
 */
#include "features/etf/screens/etf_explorer_screen.h"

#include "environment/environment.h"
#include "features/etf/blocs/etf_explorer_cubit.h"
#include "features/etf/models/etf_explorer_rules.h"
#include "features/etf/widgets/etf_explorer_filters_card.h"
#include "features/etf/widgets/etf_paint.h"
#include "features/etf/widgets/etf_result_grid.h"
#include "navigation/push_route.h"
#include "navigation/ticker_details_path.h"
#include "platform/preferences_store.h"
#include "services/etf/etf_service.h"
#include "style/etf_palette.h"
#include "utils/async/async.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace palette = style::palette;

namespace {
QLabel *sectionHeader(const QString &title, QWidget *parent) { return etf::label(title, 20, 600, std::nullopt, parent); }
}  // namespace

EtfExplorerScreen::EtfExplorerScreen(bool canGoBack, QWidget *parent, std::shared_ptr<EtfService> service,
                                     EtfAnalyticsTracker tracker)
    : QWidget(parent), cubit_(std::make_unique<EtfExplorerCubit>(std::move(service))), tracker_(std::move(tracker)),
      filters_(EtfSearchFilters::defaults()) {
  setObjectName(QStringLiteral("etf-explorer-screen"));
  tracker_.trackExplorerOpened();
  // Without a stored choice the hero is shown.
  const bool heroDismissed = Environment::instance().prefs().getBool(kHeroDismissedKey).value_or(false);

  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("etf-explorer-scroll")});
  frame_->setAppBar(QStringLiteral("ETF Explorer"), {}, canGoBack);
  QWidget *body = frame_->columnWidget();
  QVBoxLayout *column = frame_->column();
  column->setSpacing(20);

  // Built even when it was dismissed, because render writes to the heroLine_ label made in there.
  hero_ = buildHero();
  hero_->setVisible(!heroDismissed);
  column->addWidget(hero_);
  column->addWidget(sectionHeader(QStringLiteral("Screen ETFs"), body));

  EtfExplorerFiltersCard::Callbacks callbacks{
      .sortChanged = [this](const QString &v) { setFilters(filters_.copyWith({.sortBy = v})); },
      .assetClassChanged =
          [this](const std::optional<QString> &v) {
            // An absent asset class goes through the clear flag, as copyWith has to tell "remove
            // this" from "leave this as it is".
            setFilters(v ? filters_.copyWith({.assetClass = *v}) : filters_.copyWith({.clearAssetClass = true}));
          },
      .sectorExposuresChanged = [this](const QStringList &v) { setFilters(filters_.copyWith({.sectorExposures = v})); },
      .countryExposuresChanged = [this](const QStringList &v) { setFilters(filters_.copyWith({.countryExposures = v})); },
      .lowFeeChanged =
          [this](bool on) {
            // The expense limit is read back from its text field by currentFilters, so it has to
            // be written there too: 0.25 in filters_ alone would be replaced by the blank field.
            // Muting the text handler avoids a render and a timer start before filters_ has the
            // new value.
            suppressText_ = true;
            card_->maxTerEdit()->setText(on ? QStringLiteral("0.25") : QString());
            suppressText_ = false;
            setFilters(on ? filters_.copyWith({.maxExpenseRatio = 0.25}) : filters_.copyWith({.clearMaxExpenseRatio = true}));
          },
      .lowOverlapChanged =
          [this](bool on) {
            // This limit has no text field, so filters_ alone carries it through currentFilters.
            setFilters(on ? filters_.copyWith({.maxOverlapPct = 25.0}) : filters_.copyWith({.clearMaxOverlapPct = true}));
          },
      .lessOvervaluedChanged =
          [this](bool on) {
            setFilters(on ? filters_.copyWith({.maxOvervaluedPct = 25.0}) : filters_.copyWith({.clearMaxOvervaluedPct = true}));
          },
      .apply = [this] { applyFiltersNow(); },
      .clear = [this] { clearFilters(); },
  };
  // The callbacks above read card_ when they run and not when they are made, which is why they can
  // be built before it.
  card_ = new EtfExplorerFiltersCard(std::move(callbacks), filters_, body);
  column->addWidget(card_);
  for (QLineEdit *edit : {card_->queryEdit(), card_->issuerEdit(), card_->domicileEdit(), card_->maxTerEdit(), card_->minAumEdit()})
    connect(edit, &QLineEdit::textChanged, this, [this] { onTextChanged(); });

  // "Matching ETFs" with the summary and the badges.
  matching_ = new QWidget(body);
  auto *matchingLayout = new QVBoxLayout(matching_);
  matchingLayout->setContentsMargins(0, 0, 0, 0);
  matchingLayout->setSpacing(8);
  matchingLayout->addWidget(sectionHeader(QStringLiteral("Matching ETFs"), matching_));
  matchSummary_ = etf::label({}, 13, 400, etf::textColor(this, 0.7), matching_);
  matchSummary_->setObjectName(QStringLiteral("etf-explorer-match-summary"));
  matchingLayout->addWidget(matchSummary_);
  auto *badges = new QHBoxLayout;
  badges->setSpacing(8);
  matchBadge_ = new PillBadge({}, {.color = palette::kWhite, .backgroundColor = palette::kEtfBlue.withAlpha(0.22), .borderColor = std::nullopt}, matching_);
  matchBadge_->setObjectName(QStringLiteral("etf-explorer-match-count"));
  activeBadge_ = new PillBadge({}, {.color = palette::kEtfOnAccent, .backgroundColor = palette::kEtfAccent, .borderColor = std::nullopt}, matching_);
  activeBadge_->setObjectName(QStringLiteral("etf-explorer-active-filters"));
  badges->addWidget(matchBadge_);
  badges->addWidget(activeBadge_);
  badges->addStretch(1);
  matchingLayout->addLayout(badges);
  column->addWidget(matching_);

  // The result area.
  loading_ = etf::label(QStringLiteral("Loading ETFs..."), 14, 400, etf::textColor(this, 0.7), body);
  loading_->setObjectName(QStringLiteral("etf-explorer-loading"));
  static_cast<QLabel *>(loading_)->setAlignment(Qt::AlignCenter);
  loading_->setMinimumHeight(160);
  column->addWidget(loading_);
  // Covers a failed first page; a failure further down the list has its own button below.
  error_ = new ErrorStateWidget({}, [this] { retryLoad(); }, body);
  column->addWidget(error_);
  empty_ = etf::label(QStringLiteral("No ETF data found yet. Try searching by ticker, and we will sync it if Financial "
                                     "Modeling Prep supports it."),
                      14, 400, std::nullopt, body);
  empty_->setObjectName(QStringLiteral("etf-explorer-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(140);
  column->addWidget(empty_);
  // Made once and given new results by render, so the connection to openResult lasts as long as
  // the screen.
  grid_ = new EtfResultGrid(body);
  connect(grid_, &EtfResultGrid::resultOpened, this, [this](int row) { openResult(row); });
  column->addWidget(grid_);
  loadingMore_ = etf::label(QStringLiteral("Loading more ETFs..."), 13, 400, etf::textColor(this, 0.7), body);
  loadingMore_->setAlignment(Qt::AlignCenter);
  column->addWidget(loadingMore_);
  retryMore_ = new QPushButton(QStringLiteral("Retry loading more ETFs"), body);
  retryMore_->setObjectName(QStringLiteral("etf-explorer-retry-more"));
  retryMore_->setFlat(true);
  // Asks again with the filters as they are now, the same call that handleScroll makes.
  connect(retryMore_, &QPushButton::clicked, this, [this] { fireAndForget(cubit_->loadMore(currentFilters())); });
  column->addWidget(retryMore_, 0, Qt::AlignHCenter);
  frame_->finish();
  frame_->showContent();

  auto *refreshAction = new QShortcut(QKeySequence::Refresh, this);
  connect(refreshAction, &QShortcut::activated, this, [this] { refresh(); });

  debounce_ = new QTimer(this);
  // Single shot, and started again by each keystroke, so a run of typing ends in one load after
  // the last key.
  debounce_->setSingleShot(true);
  debounce_->setInterval(kDebounceMs);
  connect(debounce_, &QTimer::timeout, this, [this] { applyFiltersNow(); });
  connect(frame_->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { handleScroll(); });
  connect(cubit_.get(), &CubitBase::stateChanged, this, &EtfExplorerScreen::render);

  // The warm cache shows the default list at once.
  if (cubit_->seedFromCache(filters_)) lastLoadedKey_ = EtfExplorerCubit::pageFilters(filters_, 1).queryKey();
  // The options are fetched just when no cached ones exist; refresh clears that cache and asks for
  // them anew.
  if (!cubit_->service().cachedFilterOptions()) fireAndForget(cubit_->loadFilterOptions());
  // Sets texts and visibility once by hand, as there may have been no state change so far to do
  // it.
  render();
  // An empty key means that the cache gave nothing, so the first load is forced. It isn't tracked,
  // since the user hasn't searched for anything yet.
  if (lastLoadedKey_.isEmpty()) loadResults(true, false, false);
}

// Stops the timer and closes the cubit while the widgets still exist, so neither can start work on
// a screen that is going away.
EtfExplorerScreen::~EtfExplorerScreen() {
  debounce_->stop();
  cubit_->closeNow();
}

// Needs frame_, whose column is the parent. Sets heroLine_ as a side effect, and render relies on
// that.
QWidget *EtfExplorerScreen::buildHero() {
  auto *hero = new QWidget(frame_->columnWidget());
  hero->setObjectName(QStringLiteral("etf-explorer-hero"));
  hero->setAttribute(Qt::WA_StyledBackground);
  // The selector by object name keeps the border and gradient off the child labels. Colours are
  // written as HexArgb because the plain name would drop their alpha. The gradient runs from
  // bottom left to top right.
  hero->setStyleSheet(QStringLiteral("#etf-explorer-hero { border-radius: 28px; background: qlineargradient(x1:0, y1:1, x2:1, y2:0, "
                                     "stop:0 %1, stop:1 %2); border: 1px solid %3; }")
                          .arg(etf::color(palette::kWhite, 0.03).name(QColor::HexArgb),
                               etf::color(palette::kEtfViolet, 0.22).name(QColor::HexArgb),
                               etf::textColor(this, 0.08).name(QColor::HexArgb)));
  auto *layout = new QVBoxLayout(hero);
  layout->setContentsMargins(22, 20, 22, 20);
  layout->setSpacing(10);
  auto *top = new QHBoxLayout;
  top->addWidget(etf::label(QStringLiteral("ETF RESEARCH WORKSPACE"), 11, 600, etf::color(palette::kEtfAccent), hero), 1);
  auto *close = new QToolButton(hero);
  close->setObjectName(QStringLiteral("etf-explorer-hero-dismiss-button"));
  close->setToolTip(QStringLiteral("Hide ETF research workspace"));
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, [this] { dismissHero(); });
  top->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(top);
  layout->addWidget(etf::label(QStringLiteral("Screen ETFs by fee, overlap, and valuation tilt so you can quickly spot which "
                                              "funds actually add something new to your portfolio."),
                               15, 500, std::nullopt, hero));
  heroLine_ = etf::label({}, 12, 500, etf::textColor(this, 0.7), hero);
  heroLine_->setObjectName(QStringLiteral("etf-explorer-hero-filters"));
  layout->addWidget(heroLine_);
  return hero;
}

// Fields are passed by position and share one type, so a swapped pair would compile and filter by
// the wrong value; the order is that of ExplorerTexts. The etf:: prefix is needed because this
// method hides the free function of the same name.
EtfSearchFilters EtfExplorerScreen::currentFilters() const {
  return etf::currentFilters(filters_, {card_->queryEdit()->text(), card_->issuerEdit()->text(), card_->domicileEdit()->text(),
                                        card_->maxTerEdit()->text(), card_->minAumEdit()->text()});
}

// Decides on tracking and loading separately, each with a key of its own. `force` loads even for
// an unchanged key, `refreshOptions` loads and fetches the filter options as well, and `track`
// reports the search.
void EtfExplorerScreen::loadResults(bool force, bool refreshOptions, bool track) {
  const EtfSearchFilters filters = currentFilters();
  const QString key = filters.queryKey();
  // With the key already loaded and neither flag set nothing is fetched, so typing a letter and
  // deleting it again before the timer fires costs no request.
  const bool load = force || refreshOptions || key != lastLoadedKey_;
  // Stands before the early return so that applying a list loaded without tracking, such as the
  // first one, is still reported once.
  if (track && key != lastTrackedKey_) {
    tracker_.trackSearchSubmitted(filters);
    lastTrackedKey_ = key;
  }
  if (!load) return;
  if (refreshOptions) fireAndForget(cubit_->loadFilterOptions());
  frame_->scrollArea()->verticalScrollBar()->setValue(0);
  // Stored when the load starts and not when it succeeds, so the same filters aren't asked for
  // again while it runs. After a failure retryLoad therefore has to force the load.
  lastLoadedKey_ = key;
  fireAndForget(cubit_->loadFirstPage(filters));
}

// Renders at once so that the filter count and the card follow the typing, and leaves the load to
// the timer.
void EtfExplorerScreen::onTextChanged() {
  if (suppressText_) return;
  render();
  debounce_->start();
}

void EtfExplorerScreen::applyFiltersNow() {
  // A direct apply takes the place of a waiting one, which would otherwise fire later for the same
  // filters.
  debounce_->stop();
  loadResults(false, false, true);
}

// The state may not change if the key is already loaded, so render is called here as well to bring
// the controls and counts up to date.
void EtfExplorerScreen::setFilters(EtfSearchFilters filters) {
  filters_ = std::move(filters);
  applyFiltersNow();
  render();
}

void EtfExplorerScreen::clearFilters() {
  // Drops a load still waiting from earlier typing; the reset below starts its own.
  debounce_->stop();
  // Clearing five fields would otherwise run the text handler up to five times, each time with a
  // mix of old and new filters.
  suppressText_ = true;
  for (QLineEdit *edit : {card_->queryEdit(), card_->issuerEdit(), card_->domicileEdit(), card_->maxTerEdit(), card_->minAumEdit()})
    edit->clear();
  suppressText_ = false;
  filters_ = EtfSearchFilters::defaults();
  loadResults(false, false, true);
  render();
}

void EtfExplorerScreen::retryLoad() {
  // Clears the cached entry for the first page of these filters, then forces the load, as their
  // key was stored by the attempt that failed.
  EtfService::clearSearchCache(EtfExplorerCubit::pageFilters(currentFilters(), 1));
  loadResults(true, false, false);
}

// Both caches go first, so the forced load of results and options doesn't get its answer from
// them. Triggered by the platform's refresh key.
void EtfExplorerScreen::refresh() {
  EtfService::clearFilterOptionsCache();
  EtfService::clearSearchCache();
  loadResults(true, true, false);
}

void EtfExplorerScreen::handleScroll() {
  // Asked first because this runs on each move of the scroll bar; the cubit decides whether
  // another page can be loaded.
  if (!cubit_->canLoadMore()) return;
  const QScrollBar *bar = frame_->scrollArea()->verticalScrollBar();
  // The next page is asked for while kLoadMoreDistance is still left to scroll, not at the very
  // end.
  if (bar->value() >= bar->maximum() - kLoadMoreDistance) fireAndForget(cubit_->loadMore(currentFilters()));
}

void EtfExplorerScreen::dismissHero() {
  // isHidden tells whether the hero itself was hidden and stays false when just a parent is, so a
  // second call writes no preference.
  if (hero_->isHidden()) return;
  hero_->hide();
  Environment::instance().prefs().setBool(kHeroDismissedKey, true);
}

// A row the model can't resolve is ignored. The opening is tracked with the filters in force and
// the row, before the new route is pushed.
void EtfExplorerScreen::openResult(int row) {
  const EtfSummary *summary = grid_->gridModel()->summaryAt(row);
  if (!summary) return;
  tracker_.trackResultOpened(*summary, currentFilters(), row);
  pushRoute(tickerDetailsPath(true, summary->ticker));
}

// Sets every part from the cubit's state and the current filters without relying on what was shown
// before, so it can be called at any time after the constructor has built the widgets.
void EtfExplorerScreen::render() {
  const EtfExplorerState &s = cubit_->state();
  const EtfSearchFilters filters = currentFilters();
  const int active = filters.activeFilterCount();
  heroLine_->setText(etf::heroFiltersLine(active));
  heroLine_->setVisible(active > 0);
  card_->setFilters(filters);
  card_->setOptions(s.filterOptions);

  // True implies a known total, which is why totalCount is read below without a check.
  const bool summary = etf::showMatchSummary(active, s.totalCount);
  matching_->setVisible(!s.isLoading && !s.loadError);
  matchSummary_->setVisible(summary);
  matchBadge_->setVisible(summary);
  if (summary) {
    matchSummary_->setText(etf::matchSummaryText(*s.totalCount));
    matchBadge_->setLabel(etf::matchCountLabel(*s.totalCount));
  }
  activeBadge_->setVisible(active > 0);
  activeBadge_->setLabel(etf::activeFiltersLabel(active));

  // Loading comes before an error, and the list or its empty text shows when there is neither, so
  // one of these four is visible at a time.
  loading_->setVisible(s.isLoading);
  error_->setVisible(!s.isLoading && s.loadError.has_value());
  if (s.loadError) error_->setMessage(*s.loadError);
  const bool listing = !s.isLoading && !s.loadError;
  empty_->setVisible(listing && s.results.isEmpty());
  grid_->setVisible(listing && !s.results.isEmpty());
  // The grid is emptied during a load or after an error, so rows of an earlier search can't be
  // opened in the meantime.
  grid_->setResults(listing ? s.results : QList<EtfSummary>{});
  loadingMore_->setVisible(s.isLoadingMore);
  // Hidden while a further page loads, so the button gives way to the loading text after a click
  // and comes back if the attempt fails.
  retryMore_->setVisible(!s.isLoadingMore && s.loadMoreError.has_value());
}

}  // namespace tarvolo
