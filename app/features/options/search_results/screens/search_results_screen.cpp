/*
 * Draws the results of a trade scan from one cubit's state, as three tabs on a narrow window or
 * three side-by-side columns on a wide one. User actions go to the cubit, whose stateChanged
 * signal leads back to render; that picks the page (loading, failure, empty or content) and passes
 * the state down to the tabs or the columns. Both layouts are built once in the constructor and
 * shown or hidden afterwards. Strategy lists are the exception: they are replaced when their
 * inputs change, so the screen remembers what each was last built from. Taps in the narrow layout
 * open new routes, while company and strategy taps in the wide one change the selection in the
 * state.
 */
#include "features/options/search_results/screens/search_results_screen.h"

#include "environment/environment.h"
#include "features/options/search_results/blocs/search_results_cubit.h"
#include "widgets/companies/companies_list_widget.h"
#include "features/options/search_results/widgets/scan_failures_view.h"
#include "features/options/strategies_list/widgets/strategies_list_widget.h"
#include "features/options/search_results/widgets/desktop_view_settings_widget_bloc.h"
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "features/options/search_results/widgets/active_search_widget.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "widgets/trading/trades_list/trades_list_widget.h"
#include "services/tutorial/tutorial_service.h"
#include "navigation/push_route.h"
#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/buttons/main_button.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/sections/page_frame.h"
#include "widgets/state/error/error_state_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kStopGlyph{FontAwesomeGlyph::Style::solid, 0xf04d};
constexpr FontAwesomeGlyph kRefreshGlyph{FontAwesomeGlyph::Style::solid, 0xf021};
// Estimated column width, in Qt's logical pixels, under which a list switches to its compact form.
constexpr int kCompactBelow = 200;
// Taken off the screen's width before renderWide shares the rest out among the columns.
constexpr int kSideMargins = 64;

// The key identifies the tip to the tutorial service, which is asked whether it was completed and
// told when it is; the other two are the text shown.
struct TabTooltip {
  const char *key;
  const char *title;
  const char *subtitle;
};
// Indexed by the tab number of the state, so the order must match the order in which the tabs are
// added.
constexpr TabTooltip kTabTooltips[3] = {
    {"search_results_companies", "Hunting Trades", "Trades appear as we find them \u2014 tap any to explore"},
    {"search_results_strategies", "Strategies Found", "All trades grouped by type \u2014 tap any to see the list"},
    {"search_results_trades", "Opportunities", "Every opportunity we found \u2014 tap any for full details"},
};

// A null strategy or one without an id matches no trade; the null test must stay first because the
// others dereference the pointer.
bool hasTradeOfType(const QList<Trade> &trades, const StrategyRef &s) {
  return s && s->id && std::any_of(trades.begin(), trades.end(), [&](const Trade &t) { return t.strategyType == s->id; });
}

// The result keeps the order of the strategies, not of the trades, so the list does not reshuffle
// as a scan adds trades.
QList<StrategyRef> strategiesWithTrades(const QList<StrategyRef> &strategies, const QList<Trade> &trades) {
  QList<StrategyRef> out;
  for (const StrategyRef &s : strategies)
    if (hasTradeOfType(trades, s)) out.push_back(s);
  return out;
}

// The shared companies list's inputs for a scan's companies: each row with
// its trade count once its scan is done ("Scanning..." for the one in hand).
CompaniesListWidgetInputs scanInputs(const SearchResultsState &s, const QList<Company> &companies, const QList<Trade> &trades,
                                     bool scanning, bool compact, const QString &highlighted) {
  CompaniesListWidgetInputs in;
  in.companies = companies;
  // No "Watchlist" group: every company scanned is on the watchlist, and
  // the list would show each of them twice.
  QHash<QString, int> counts;
  // Counted under the upper-case ticker, so trades for "abc" and "ABC" add up to one count of 2.
  for (const Trade &t : trades) ++counts[t.ticker.toUpper()];
  in.tradeCounts = std::move(counts);
  if (scanning) {
    in.processedTickers = s.searchFinishedForTickers;
    // The index is checked against s.companies, the list it refers to, and not against the
    // companies parameter, which can be a shorter list. Outside the range no row is marked as
    // being scanned.
    if (s.currentTickerIndex >= 0 && s.currentTickerIndex < s.companies.size())
      in.scanningTicker = s.companies[s.currentTickerIndex].ticker;
  } else {
    // A stopped scan counts no further: every count shown is final.
    for (const Company &c : companies) in.processedTickers.append(c.ticker);
  }
  in.unavailableTickers = s.failedTickers;
  in.highlightedTicker = highlighted;
  in.showTradesCount = true;
  in.isLoading = scanning;
  in.isCompact = compact;
  return in;
}

QLabel *columnTitle(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  applyTextStyle(label, themeOf(parent).text(style::TextRole::titleMedium), themeOf(parent));
  return label;
}

}  // namespace

void openTradeDetails(const Trade &trade) {
  pushRoute(QStringLiteral("/trade-details"), QVariant::fromValue(trade));
}

// Shares of the width for companies, strategies and trades. Without a selection they are 3:3:3;
// choosing a company gives 1:3:5, and choosing a strategy as well gives 1:1:5, so the trades gain
// room as the choice narrows.
std::array<int, 3> SearchResultsListScreen::columnWeights(const SearchResultsState &s) {
  const bool company = s.selectedCompany.has_value();
  return {company ? 1 : 3, s.selectedStrategy ? 1 : 3, company ? 5 : 3};
}

// Either cubit may be null, in which case the screen makes its own. A cubit passed in is
// reparented and so belongs to the screen from here on. Only a search cubit made here is
// initialized here; whoever passes one in is responsible for starting it.
SearchResultsListScreen::SearchResultsListScreen(QWidget *parent, SearchResultsCubit *cubit, TradesListCubit *tradesCubit)
    : QWidget(parent) {
  setObjectName(QStringLiteral("search-results-screen"));
  const bool start = cubit == nullptr;
  cubit_ = cubit ? cubit : new SearchResultsCubit;
  cubit_->setParent(this);
  tradesCubit_ = tradesCubit ? tradesCubit : new TradesListCubit;
  tradesCubit_->setParent(this);
  const AppTheme &theme = themeOf(parent);

  frame_ = new PageFrame(this, {.bar = PageFrame::Bar::fixed, .scrolls = false, .look = {.padding = {16, 8, 16, 8}, .spacing = 8}});

  stop_ = PageFrame::glyphAction(kStopGlyph, QStringLiteral("search-results-stop"), QStringLiteral("Stop"));
  refresh_ = PageFrame::glyphAction(kRefreshGlyph, QStringLiteral("search-results-refresh"), QStringLiteral("Refresh"));
  connect(stop_, &QToolButton::clicked, this, [this] { cubit_->stopSearch(); });
  connect(refresh_, &QToolButton::clicked, this, [this] { cubit_->retry(); });
  frame_->setAppBar(QStringLiteral("Search Results"), {stop_, refresh_}, true, [this] { requestExit(); });
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("search-results-tabs"));
  tabs_->addTab(QStringLiteral("Companies"));
  tabs_->addTab(QStringLiteral("Strategies"));
  tabs_->addTab(QStringLiteral("All Trades"));
  tabs_->setExpanding(true);
  // Connected after the tabs are added, because QTabBar makes its first tab current and signals
  // that. The comparison drops a change that already matches the state.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index != cubit_->state().currentTab) cubit_->setCurrentTab(index);
  });
  frame_->header()->addWidget(tabs_);

  ErrorStateWidget *failure = frame_->failureView();
  failure->setObjectName(QStringLiteral("search-results-error-view"));
  failure->messageLabel()->setObjectName(QStringLiteral("search-results-error"));
  failure->retryButton()->setObjectName(QStringLiteral("search-results-retry"));

  emptyPage_ = new QWidget;
  {
    auto *c = new QVBoxLayout(emptyPage_);
    c->addStretch(1);
    emptyTitle_ = new QLabel(emptyPage_);
    emptyTitle_->setObjectName(QStringLiteral("search-results-empty-title"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    applyTextStyle(emptyTitle_, theme.text(style::TextRole::headlineSmall), theme);
    c->addWidget(emptyTitle_);
    emptyLine_ = new QLabel(emptyPage_);
    emptyLine_->setAlignment(Qt::AlignCenter);
    emptyLine_->setWordWrap(true);
    c->addWidget(emptyLine_);
    emptyStrategiesButton_ = new MainButton(QStringLiteral("Select Strategies"), [] {
      pushRoute(QStringLiteral("/strategies"));
    }, GradientType::primary, emptyPage_);
    c->addWidget(emptyStrategiesButton_, 0, Qt::AlignCenter);
    emptyCompaniesButton_ = new MainButton(QStringLiteral("Select Companies"), [] {
      pushRoute(QStringLiteral("/companies"), QVariantMap{{QStringLiteral("isSearchSettingsMode"), true}});
    }, GradientType::primary, emptyPage_);
    c->addWidget(emptyCompaniesButton_, 0, Qt::AlignCenter);
    c->addStretch(1);
  }
  frame_->addPage(emptyPage_);

  body_ = frame_->columnWidget();
  QVBoxLayout *bodyColumn = frame_->column();
  progress_ = new QProgressBar(body_);
  progress_->setObjectName(QStringLiteral("search-results-progress"));
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(6);
  bodyColumn->addWidget(progress_);
  progressMessage_ = new QLabel(body_);
  progressMessage_->setObjectName(QStringLiteral("search-results-progress-message"));
  bodyColumn->addWidget(progressMessage_);
  settingsSlot_ = new QVBoxLayout;
  bodyColumn->addLayout(settingsSlot_);
  summary_ = new QLabel(body_);
  summary_->setObjectName(QStringLiteral("search-results-summary"));
  summary_->setAlignment(Qt::AlignCenter);
  bodyColumn->addWidget(summary_);
  // The failed tickers are read from the state at the moment of the click, so the retry covers the
  // list as it stands then and not as it was when the view was built.
  failures_ = new ScanFailuresView([this](const QString &ticker) { cubit_->retryCompany(ticker); },
                                   [this] { cubit_->retryFailedCompanies(cubit_->state().failedTickers); }, body_);
  bodyColumn->addWidget(failures_);

  tabPages_ = new QStackedWidget(body_);
  tabCompaniesPage_ = new QWidget(tabPages_);
  auto *tabCompaniesColumn = new QVBoxLayout(tabCompaniesPage_);
  tabCompaniesColumn->setContentsMargins(0, 0, 0, 0);
  tabCompaniesColumn->setSpacing(0);
  // Opens the strategies of the tapped company, worked out from the state at the time of the tap.
  tabCompanies_ = new CompaniesListWidget([this](const Company &company) {
    const SearchResultsState &s = cubit_->state();
    const QList<Trade> trades = s.tradesForCompany(company);
    QList<StrategyRef> strategies = strategiesWithTrades(s.userStrategies, trades);
    // A company without matching trades would leave an empty strategies page, so all the user's
    // strategies are passed instead.
    if (trades.isEmpty()) strategies = s.userStrategies;
    pushRoute(QStringLiteral("/strategies"),
                                             QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(trades)},
                                                         {QStringLiteral("strategies"), QVariant::fromValue(strategies)},
                                                         {QStringLiteral("company"), QVariant::fromValue(company)},
                                                         {QStringLiteral("allowShowAll"), true}});
  }, nullptr, nullptr, nullptr, tabCompaniesPage_);
  tabCompanies_->setObjectName(QStringLiteral("search-results-tab-companies"));
  tabCompaniesColumn->addWidget(tabCompanies_, 1);
  activeSearchSlot_ = new QVBoxLayout;
  activeSearchSlot_->setContentsMargins(0, 0, 0, 0);
  tabCompaniesColumn->addLayout(activeSearchSlot_);
  tabPages_->addWidget(tabCompaniesPage_);
  auto *strategiesPage = new QScrollArea(tabPages_);
  strategiesPage->setFrameShape(QFrame::NoFrame);
  strategiesPage->setWidgetResizable(true);
  auto *strategiesHost = new QWidget;
  tabStrategiesSlot_ = new QVBoxLayout(strategiesHost);
  tabStrategiesSlot_->setContentsMargins(0, 0, 0, 0);
  // The stretch keeps the strategy list at the top of the page. renderTabs inserts each new list
  // at index 0, ahead of it; appending would put the list below the stretch.
  tabStrategiesSlot_->addStretch(1);
  strategiesPage->setWidget(strategiesHost);
  tabPages_->addWidget(strategiesPage);
  // This list works with tradesCubit_, the same holder that render seeds with trades and a sort
  // order when the tab is entered.
  tabTrades_ = new TradesListWidget({}, TradeCellType::mobileCell, tradesCubit_, [](const Trade &t) { openTradeDetails(t); }, tabPages_);
  tabTrades_->setObjectName(QStringLiteral("search-results-all-trades"));
  tabPages_->addWidget(tabTrades_);
  bodyColumn->addWidget(tabPages_, 1);

  wide_ = new QWidget(body_);
  wide_->setObjectName(QStringLiteral("search-results-columns"));
  wideRow_ = new QHBoxLayout(wide_);
  wideRow_->setContentsMargins(0, 0, 0, 0);
  wideRow_->setSpacing(16);
  companiesColumn_ = new QWidget(wide_);
  {
    auto *c = new QVBoxLayout(companiesColumn_);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(columnTitle(QStringLiteral("Companies"), companiesColumn_));
    wideCompanies_ = new CompaniesListWidget([this](const Company &company) { cubit_->selectCompany(company); }, nullptr, nullptr,
                                             nullptr, companiesColumn_);
    wideCompanies_->setObjectName(QStringLiteral("search-results-companies"));
    c->addWidget(wideCompanies_, 1);
  }
  strategiesColumn_ = new QWidget(wide_);
  {
    auto *c = new QVBoxLayout(strategiesColumn_);
    c->setContentsMargins(0, 0, 0, 0);
    strategiesTitle_ = columnTitle(QString(), strategiesColumn_);
    strategiesTitle_->setObjectName(QStringLiteral("search-results-strategies-title"));
    c->addWidget(strategiesTitle_);
    auto *scroll = new QScrollArea(strategiesColumn_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *host = new QWidget;
    wideStrategiesSlot_ = new QVBoxLayout(host);
    wideStrategiesSlot_->setContentsMargins(0, 0, 0, 0);
    // As on the strategies tab, the trailing stretch holds the list at the top, and renderWide
    // inserts at index 0 to stay ahead of it.
    wideStrategiesSlot_->addStretch(1);
    scroll->setWidget(host);
    c->addWidget(scroll, 1);
  }
  tradesColumn_ = new QWidget(wide_);
  {
    auto *c = new QVBoxLayout(tradesColumn_);
    c->setContentsMargins(0, 0, 0, 0);
    tradesTitle_ = columnTitle(QString(), tradesColumn_);
    tradesTitle_->setObjectName(QStringLiteral("search-results-trades-title"));
    c->addWidget(tradesTitle_);
    // The column shows the selected company's trades only: it does not follow
    // the trades tab's holder.
    wideTrades_ = new TradesListWidget({}, TradeCellType::desktopCard, nullptr, [](const Trade &t) { openTradeDetails(t); }, tradesColumn_);
    wideTrades_->setObjectName(QStringLiteral("search-results-company-trades"));
    c->addWidget(wideTrades_, 1);
  }
  wideRow_->addWidget(companiesColumn_, 3);
  wideRow_->addWidget(strategiesColumn_, 3);
  wideRow_->addWidget(tradesColumn_, 3);
  bodyColumn->addWidget(wide_, 1);
  frame_->finish(false);

  tooltip_ = new CompaniesListTooltip(QString(), QString(), this);
  tooltip_->hide();
  connect(tooltip_, &QAbstractButton::clicked, this, &SearchResultsListScreen::dismissTooltip);

  // The connection must precede the first render: that call may do no more than report the layout
  // to the cubit and return, counting on the signal to be called again. The scan is started last,
  // so its state changes find a finished screen.
  connect(cubit_, &CubitBase::stateChanged, this, &SearchResultsListScreen::render);
  render();
  if (start) fireAndForget(cubit_->initialize());
}

// Runs before QWidget's destructor deletes the children, so both cubits still exist and can be
// closed here.
SearchResultsListScreen::~SearchResultsListScreen() {
  tradesCubit_->closeNow();
  fireAndForget(cubit_->close());
}

QLabel *SearchResultsListScreen::errorText() const { return errorView()->messageLabel(); }

ErrorStateWidget *SearchResultsListScreen::errorView() const { return frame_->failureView(); }

// Asks before leaving. The flag keeps a second request from opening another dialog while the first
// is unanswered, and is cleared whichever way the answer goes.
void SearchResultsListScreen::requestExit() {
  if (exitDialogOpen_) return;
  exitDialogOpen_ = true;
  QPointer<SearchResultsListScreen> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    ConfirmDialogContent question;
    question.objectName = QStringLiteral("search-results-exit-dialog");
    question.title = QStringLiteral("Are you sure?");
    question.text = QStringLiteral("All the strategies and trades found will be lost");
    question.cancelLabel = QStringLiteral("Cancel");
    question.confirmLabel = QStringLiteral("Yes, exit");
    question.destructive = true;
    // Leaving loses the scan's results: Return keeps them.
    question.cancelIsDefault = true;
    const bool leave = co_await showConfirmDialog(self, question);
    // The screen may have been destroyed while the dialog was waiting, so the guarded pointer is
    // tested again before any member is touched.
    if (!self) co_return;
    self->exitDialogOpen_ = false;
    if (leave) Navigation::current().pop();
  });
}

// A new width can cross the boundary between the layouts and also changes the compact decisions of
// the columns, so a full render follows. A visible tooltip is placed again because its position
// depends on the screen's rectangle.
void SearchResultsListScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  render();
  if (!tooltip_->isHidden()) tooltip_->placeIn(rect());
}

// Brings the widgets in line with the current state; it runs on each state change and each resize,
// so it has to be cheap to repeat. The layout is settled first, because the code below relies on
// isSmallScreen matching the real width.
void SearchResultsListScreen::render() {
  const SearchResultsState &s = cubit_->state();
  const bool small = width() < kWideFrom;
  if (small != s.isSmallScreen) {
    cubit_->setSmallScreen(small);
    return;  // rendered again from the new state
  }
  if (s.currentTab != lastTab_) {
    // Reported when the tab changes, not on every rebuild.
    if (lastTab_ != -1) {
      const std::string name = "Search Results Tab " + std::to_string(s.currentTab);
      Environment::instance().trackEvent(QStringLiteral("Navigation"),
                                         Json{{"tab_switched", name}, {"matomoName", name}, {"matomoAction", ""}});
    }
    // Seeds the trades holder once on each entry to the trades tab, best rating first. Being
    // inside the tab-change branch, it is not repeated by renders that stay on the tab; those only
    // hand over new trades through renderTabs.
    if (s.currentTab == 2) {
      TradesListLoadedV2 seeded;
      seeded.trades = s.filteredTrades();
      seeded.sortCriteria = TradeSortCriteria::tradeRating;
      seeded.sortAscending = false;
      tradesCubit_->seed(std::move(seeded));
    }
    lastTab_ = s.currentTab;
  }
  stop_->setVisible(s.isSearchActive);
  refresh_->setVisible(!s.isSearchActive);
  bool results = false;
  // The order of these cases is their priority: loading hides an error, an error hides the empty
  // page, and the content appears only when there is at least one strategy and one company.
  if (s.isLoadingStrategies || s.isLoadingCompanies) {
    frame_->showLoading();
  } else if (s.errorMessage && !s.errorMessage->isEmpty()) {
    frame_->showFailure(*s.errorMessage, [this] { cubit_->retry(); });
  } else if (s.userStrategies.isEmpty() || s.companies.isEmpty()) {
    // With both lists empty the missing strategies are reported first; the companies message and
    // button come up once strategies are there.
    const bool noStrategies = s.userStrategies.isEmpty();
    emptyTitle_->setText(noStrategies ? QStringLiteral("No Strategies Selected") : QStringLiteral("No Companies Selected"));
    emptyLine_->setText(noStrategies ? QStringLiteral("Please select strategies to search for trades")
                                     : QStringLiteral("Please select companies to search for trades"));
    emptyStrategiesButton_->setVisible(noStrategies);
    emptyCompaniesButton_->setVisible(!noStrategies);
    frame_->showPage(emptyPage_);
  } else {
    frame_->showContent();
    results = true;
  }
  tabs_->setVisible(small);
  if (tabs_->currentIndex() != s.currentTab) {
    // The tab bar is following the state here, so its signal is blocked to keep the change from
    // being taken for a user's tap.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(s.currentTab);
  }
  // Skipped for the other pages, so the content widgets keep what they last showed until results
  // are displayed again.
  if (results) renderResults(s);
  updateTooltip(s);
}

// Fills the parts common to both layouts, then hands over to the one in use. The hidden layout is
// not updated; it catches up on the first render after the window crosses the boundary.
void SearchResultsListScreen::renderResults(const SearchResultsState &s) {
  progress_->setVisible(s.isSearching);
  progressMessage_->setVisible(s.isSearching);
  if (s.isSearching) {
    if (s.companies.isEmpty()) {
      progress_->setRange(0, 0);
    } else {
      progress_->setRange(0, 1000);
      // Counts finished companies plus the fraction of the one in hand. With 4 companies, index 1
      // and progress 0.5 this is 1.5 / 4 = 0.375, shown as 375 of 1000. The clamp keeps an index
      // at or past the end from overrunning the bar.
      const double value = (s.currentTickerIndex + s.searchProgress) / double(s.companies.size());
      progress_->setValue(int(std::clamp(value, 0.0, 1.0) * 1000));
    }
    progressMessage_->setText(s.searchProgressMessage);
  }
  // Built on the first render with results, from that render's values, and then kept. The
  // callbacks hold a guarded pointer, so a call after the cubit is gone does nothing.
  if (!settings_) {
    QPointer<SearchResultsCubit> cubit = cubit_;
    DesktopViewSettingsWidgetBloc::Callbacks callbacks{
        [cubit] { if (cubit) cubit->setGridView(true); },
        [cubit] { if (cubit) cubit->setGridView(false); },
        [cubit](bool) { if (cubit) cubit->toggleBestTrades(); },
    };
    settings_ = new DesktopViewSettingsWidgetBloc(std::move(callbacks), s.isGridView, s.shouldShowOnlyBestTrades, body_);
    settingsSlot_->addWidget(settings_);
  }
  const QList<Trade> filtered = s.filteredTrades();
  // Visibility depends on the unfiltered trades and the total on the filtered ones, so with the
  // best-trades filter on, the line can stay up and report 0 trades.
  summary_->setVisible(!s.proposedTrades.isEmpty());
  summary_->setText(QString::number(s.companiesWithTrades.size()) + QStringLiteral(" companies with trades") + QStringLiteral("   ") +
                    QString::number(filtered.size()) + QStringLiteral(" total trades found"));
  failures_->setFailures(s.failedTickers, s.isSearching || s.isSearchActive);
  const bool small = s.isSmallScreen;
  tabPages_->setVisible(small);
  wide_->setVisible(!small);
  if (small) {
    renderTabs(s);
  } else {
    renderWide(s);
  }
}

// Updates all three tab pages, not just the one in front, so switching tabs shows current content
// at once.
void SearchResultsListScreen::renderTabs(const SearchResultsState &s) {
  const QList<Trade> filtered = s.filteredTrades();
  tabPages_->setCurrentIndex(std::clamp(s.currentTab, 0, 2));
  // Either flag counts as scanning; the scan is treated as over only when both are off.
  const bool scanning = s.isSearching || s.isSearchActive;
  tabCompanies_->setInputs(scanInputs(s, s.companies, filtered, scanning, false, QString()));
  renderActiveSearch(s, scanning);
  const QList<StrategyRef> found = strategiesWithTrades(s.userStrategies, filtered);
  // The list takes its data at construction, so a change means a new widget. Comparing with the
  // inputs of the last build avoids replacing it on renders that only move the progress. The Made
  // flag covers the first render, where empty inputs would equal the empty remembered ones.
  if (!tabStrategiesMade_ || !sameStrategies(found, tabStrategiesBuilt_) || filtered != tabStrategiesTrades_) {
    // Deleted later and not at once, since a render can be running inside a callback of this very
    // widget.
    if (tabStrategies_) tabStrategies_->deleteLater();
    StrategiesListWidget::Config config;
    config.kind = StrategiesListWidget::Kind::results;
    config.strategies = found;
    config.trades = filtered;
    config.onStrategyTap = [this](const StrategyPtr &strategy) {
      // Trades are taken from the state at the time of the tap, with the best-trades filter
      // applied, and not from the lists used to build the widget.
      const QList<Trade> trades = tradesOfStrategyType(cubit_->state().filteredTrades(), strategy ? strategy->id : std::nullopt);
      pushRoute(QStringLiteral("/trades"), QVariantMap{{QStringLiteral("trades"), QVariant::fromValue(trades)},
                                                                                      {QStringLiteral("strategy"), QVariant::fromValue(strategy)}});
    };
    tabStrategies_ = new StrategiesListWidget(std::move(config), tabStrategiesSlot_->parentWidget());
    tabStrategiesSlot_->insertWidget(0, tabStrategies_);
    tabStrategiesBuilt_ = found;
    tabStrategiesTrades_ = filtered;
    tabStrategiesMade_ = true;
  }
  tabTrades_->setTrades(filtered);
}

void SearchResultsListScreen::renderActiveSearch(const SearchResultsState &s, bool scanning) {
  // The summary of a finished scan closes the companies tab; a new scan
  // takes it away, and its end brings a new one with the new counts.
  const bool complete = !scanning && !s.searchFinishedForTickers.isEmpty();
  if (!complete) {
    if (activeSearch_) {
      activeSearch_->deleteLater();
      activeSearch_ = nullptr;
    }
    return;
  }
  // One summary per finished scan: later renders keep the existing widget until a new scan removes
  // it.
  if (activeSearch_) return;
  QPointer<SearchResultsCubit> cubit = cubit_;
  activeSearch_ = new ActiveSearchWidget(s.companies, s.filteredTrades(), [cubit] {
    if (cubit) cubit->setCurrentTab(2);
  }, tabCompaniesPage_);
  activeSearchSlot_->addWidget(activeSearch_);
}

// Shares the width by the weights and predicts each column's size from them, since the layout has
// not yet applied the new stretches. At a width of 1264, 1200 is left to share. With only a
// company chosen (1:3:5) the companies column gets about 133 and turns compact, while strategies
// get 400. Choosing a strategy (1:1:5) gives both about 171, so both are compact.
void SearchResultsListScreen::renderWide(const SearchResultsState &s) {
  const std::array<int, 3> weights = columnWeights(s);
  const int sum = weights[0] + weights[1] + weights[2];
  const double unit = double(std::max(0, width() - kSideMargins)) / double(sum);
  const bool company = s.selectedCompany.has_value();
  wideRow_->setStretch(0, weights[0]);
  wideRow_->setStretch(1, weights[1]);
  wideRow_->setStretch(2, weights[2]);
  strategiesColumn_->setVisible(company);
  tradesColumn_->setVisible(company);
  const QList<Trade> filtered = s.filteredTrades();
  const bool scanning = s.isSearching || s.isSearchActive;
  const bool companiesCompact = unit * weights[0] < kCompactBelow;
  // During a scan the column lists all companies, so that progress can be seen on each row;
  // afterwards only those with trades remain.
  wideCompanies_->setInputs(scanInputs(s, scanning ? s.companies : s.companiesWithTrades, filtered, scanning, companiesCompact,
                                       company ? s.selectedCompany->ticker : QString()));
  // Without a company the other two columns are hidden, so their contents are left as they were.
  // The code below may dereference selectedCompany because of this return.
  if (!company) return;
  const QString ticker = s.selectedCompany->ticker;
  strategiesTitle_->setText(QStringLiteral("Strategies for ") + ticker);
  const QList<Trade> companyTrades = s.tradesForSelectedCompany.value_or(QList<Trade>{});
  const QList<StrategyRef> found = strategiesWithTrades(s.userStrategies, companyTrades);
  const bool compact = unit * weights[1] < kCompactBelow;
  // The selection and the compact flag are part of the comparison because they too are fixed in
  // the widget's configuration: choosing another strategy, or a resize across the compact limit,
  // has to rebuild the list.
  if (!wideStrategiesMade_ || !sameStrategies(found, wideStrategiesBuilt_) || companyTrades != wideStrategiesTrades_ ||
      !sameStrategy(s.selectedStrategy, wideStrategiesSelected_) || compact != wideStrategiesCompact_) {
    // Tapping a strategy changes the selection, which leads to this replacement, possibly while
    // the old widget's own callback is still running; hence the deferred deletion.
    if (wideStrategies_) wideStrategies_->deleteLater();
    StrategiesListWidget::Config config;
    config.kind = StrategiesListWidget::Kind::results;
    config.strategies = found;
    config.trades = companyTrades;
    config.allowShowAll = true;
    config.selectedStrategy = s.selectedStrategy;
    config.isCompact = compact;
    QPointer<SearchResultsCubit> cubit = cubit_;
    // A null strategy stands for all strategies, so showing all is the same call as selecting one.
    config.onShowAll = [cubit] { if (cubit) cubit->selectStrategy(StrategyRef()); };
    config.onStrategyTap = [cubit](const StrategyPtr &strategy) { if (cubit) cubit->selectStrategy(strategy); };
    config.onSelectionChanged = config.onStrategyTap;
    wideStrategies_ = new StrategiesListWidget(std::move(config), wideStrategiesSlot_->parentWidget());
    wideStrategiesSlot_->insertWidget(0, wideStrategies_);
    wideStrategiesBuilt_ = found;
    wideStrategiesTrades_ = companyTrades;
    wideStrategiesSelected_ = s.selectedStrategy;
    wideStrategiesCompact_ = compact;
    wideStrategiesMade_ = true;
  }
  tradesTitle_->setText(s.selectedStrategy ? QStringLiteral("Trades for ") + ticker + QStringLiteral(" - ") + s.selectedStrategy->displayName()
                                           : QStringLiteral("All trades for ") + ticker);
  // Falls back to all of the company's trades only when no strategy list is set. A list that is
  // set but empty is shown as empty.
  const QList<Trade> shown = s.tradesForSelectedCompanyAndStrategy ? *s.tradesForSelectedCompanyAndStrategy : companyTrades;
  const TradeCellType type = s.isGridView ? TradeCellType::desktopCard : TradeCellType::desktopRow;
  if (wideTrades_->cellType() != type) wideTrades_->setCellType(type);
  wideTrades_->setTrades(shown);
}

// Shows the current tab's tip once there are results to point at. It is reached on each render, so
// the cheap tests come first and the tutorial service is created only when a tip might really be
// shown.
void SearchResultsListScreen::updateTooltip(const SearchResultsState &s) {
  const int tab = std::clamp(s.currentTab, 0, 2);
  const QString key = QString::fromLatin1(kTabTooltips[tab].key);
  const bool wanted = frame_->currentPage() == frame_->contentPage() && s.hasResultsForTab(tab);
  if (!wanted) return;
  // The tip for this tab is already up, so the renders of a running scan neither ask the service
  // again nor show it anew.
  if (!tooltip_->isHidden() && tooltipKey_ == key) return;
  if (!tutorial_) tutorial_ = std::make_unique<TutorialService>();
  if (tutorial_->isCompleted(key)) return;
  // Remembered for dismissTooltip, which must mark the tip that was shown even if the tab has
  // changed since.
  tooltipKey_ = key;
  tooltip_->setTexts(QString::fromUtf8(kTabTooltips[tab].title), QString::fromUtf8(kTabTooltips[tab].subtitle));
  tooltip_->placeIn(rect());
  tooltip_->show();
}

// Hides the tip at once and records it as completed without waiting for the result; updateTooltip
// checks the same key before showing a tip.
void SearchResultsListScreen::dismissTooltip() {
  tooltip_->hide();
  if (tutorial_ && !tooltipKey_.isEmpty()) fireAndForget(tutorial_->markCompleted(tooltipKey_));
}

}  // namespace tarvolo
