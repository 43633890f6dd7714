/*
 * Builds the companies list page around a cubit: input goes to the cubit as calls, and its state
 * changes come back through render, which picks one page of a stack and fills it. Construction
 * builds the widgets, connects the signals and then starts the first load, with companies from the
 * route's extra, from the cache or from the service. Later cache changes can still fill a list
 * that has no rows. The button, the shortcut, the touchpad pull and the retries share one reload
 * path. A tutorial bubble is scheduled from render and floats above the page.
 */
#include "features/company/companies_list/screens/companies_list_screen.h"

#include "environment/environment.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "widgets/companies/companies_empty_state.h"
#include "widgets/companies/companies_list_style.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "widgets/companies/companies_list_widget.h"
#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_service.h"
#include "navigation/navigation.h"
#include "navigation/ticker_details_path.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/dialogs/alert_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/state/error/error_state_widget.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tarvolo {

namespace {

// How far a touchpad pull must reach past the top of the list, in pixels,
// before letting go reloads it.
constexpr int kPullThreshold = 120;
constexpr FontAwesomeGlyph kRefreshGlyph{FontAwesomeGlyph::Style::solid, 0xf021};
constexpr double kRefreshGlyphSize = 16;
constexpr int kFailedAddMessageMs = 2000;
constexpr int kFailedRefreshMessageMs = 8000;  // long enough to reach its "Retry"

// Draws the glyph at twice its size for sharp edges on dense displays: a side of 16 gives a pixmap
// of 32 pixels with a ratio of 2, so the painter still works in coordinates from 0 to 16.
QIcon searchIcon(const QColor &color, double side) {
  const int px = int(std::ceil(side * 2));
  QPixmap pixmap(px, px);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(2);
  QPainter p(&pixmap);
  paintGlyph(p, Glyph::magnifier, true, QRectF(0, 0, side, side), color);
  // Painting ends before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

// Tests the stored type and converts nothing: a QVariant holding the number 1 or the text "true"
// is not a bool here.
bool isBool(const QVariant &v) { return v.metaType() == QMetaType::fromType<bool>(); }

}  // namespace

// Makes a cubit on the same cache the screen listens to, then hands over to the constructor that
// takes one ready-made.
CompaniesListScreen::CompaniesListScreen(Arguments arguments, CompaniesCacheCubit *cache, QWidget *parent)
    : CompaniesListScreen(std::move(arguments), cache, std::make_unique<CompaniesListCubit>(cache), parent) {}

CompaniesListScreen::CompaniesListScreen(Arguments arguments, CompaniesCacheCubit *cache,
                                         std::unique_ptr<CompaniesListCubit> cubit, QWidget *parent)
    : QWidget(parent), arguments_(std::move(arguments)), cubit_(std::move(cubit)), cache_(cache) {
  setObjectName(QStringLiteral("companies-list-screen"));
  // The tutorial is optional: if its service cannot be made, tutorial_ stays null, the list works
  // without it and the methods that use it test for null.
  try {
    tutorial_ = std::make_unique<TutorialService>();
  } catch (const std::exception &e) {
    Environment::instance().logger().warning(QStringLiteral("Companies list without its tutorial: ") +
                                             QString::fromUtf8(e.what()));
  }
  Environment::instance().trackScreenOpen(kScreenName);
  // The widgets have to exist before the signals are connected, because render writes to them
  // without checking. The connections in turn precede the first load, so its states are drawn.
  build();
  connect(cubit_.get(), &CubitBase::stateChanged, this, &CompaniesListScreen::render);
  connect(cubit_.get(), &CompaniesListCubit::watchlistSaveFailed, this,
          [this](const QString &message) { SnackBar::showMessage(this, message); });
  connect(cubit_.get(), &CompaniesListCubit::refreshFailed, this, [this](const QString &message) {
    // A copy of the shared look, so the longer duration applies to this message alone.
    style::SnackBar look = style::kSnackBar;
    look.durationMs = kFailedRefreshMessageMs;
    SnackBar::showMessage(this, message, {QStringLiteral("Retry"), [this] { reload(); }}, look);
  });
  initialise(cache);
  render();
}

CompaniesListScreen::~CompaniesListScreen() {
  // The holder goes first: nothing it finishes late reaches this screen.
  cubit_->closeNow();
}

// The first string is the key under which completion is stored, so each mode has its own tutorial
// and finishing one leaves the others open. Seasonality is tested before correlation.
CompaniesListScreen::TutorialText CompaniesListScreen::tutorialTextFor(bool isSeasonalityMode, bool isCorrelationMode) {
  if (isSeasonalityMode)
    return {QStringLiteral("companies_list_seasonality"), QStringLiteral("Discover seasonal trends"),
            QStringLiteral("Tap any company to explore its month-by-month win rates and seasonal tendencies.")};
  if (isCorrelationMode)
    return {QStringLiteral("companies_list_correlations"), QStringLiteral("Spot repeating price patterns"),
            QStringLiteral("Choose a stock to see when similar movements happened in the past \u2014 and what followed next.")};
  return {QStringLiteral("companies_list"), QStringLiteral("Tap Any Stock"),
          QStringLiteral("Overvalued? Senators buying? See and compare!")};
}

// Creates the widgets and wires their input; what they show is left to render.
void CompaniesListScreen::build() {
  const auto &st = style::kCompaniesListScreen;
  const AppTheme &theme = themeOf(this);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *background = new ScreenBackground(this);
  outer->addWidget(background);
  auto *column = new QVBoxLayout(background);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  appBar_ = new CustomSliverAppBarWidget(QStringLiteral("Companies List"), {}, arguments_.canGoBack, background);
  appBar_->setObjectName(QStringLiteral("companies-list-app-bar"));
  appBar_->setOnBack([] {
    // Asked at the moment of the click, since the navigation stack can have changed after the
    // screen was built.
    if (Navigation::current().canPop()) Navigation::current().pop();
  });
  column->addWidget(appBar_);

  auto *searchRow = new QWidget(background);
  auto *searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(int(st.searchPaddingX), int(st.searchPaddingY), int(st.searchPaddingX), int(st.searchPaddingY));
  search_ = new QLineEdit(searchRow);
  search_->setObjectName(QStringLiteral("companies-search-field"));
  search_->setPlaceholderText(QStringLiteral("Search companies"));
  search_->setAccessibleName(QStringLiteral("Search companies"));
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(int(st.searchHeight));
  style::TextStyle text = theme.textTheme[style::TextRole::bodyMedium];
  text.color = theme.scheme.onSurface;
  applyTextStyle(search_, text, theme);
  // Read after the text style is applied, so the hint colour is added to the palette the field
  // then has.
  QPalette palette = search_->palette();
  palette.setColor(QPalette::PlaceholderText, theme.scheme.onSurface.withAlpha(st.searchHintAlpha).toQColor());
  search_->setPalette(palette);
  search_->addAction(searchIcon(theme.scheme.onSurface.toQColor(), 16), QLineEdit::LeadingPosition);
  // textChanged also fires for changes made by code and by the clear button, not just for typing;
  // the cubit's timer merges quick changes into one search.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString &query) { cubit_->search(query); });
  searchLayout->addWidget(search_);
  // The reload: this control, F5 (the platform's refresh key) or a touchpad
  // pull past the top of the list. A wheel notch never reloads.
  refreshButton_ = new QToolButton(searchRow);
  refreshButton_->setObjectName(QStringLiteral("companies-list-refresh"));
  refreshButton_->setText(kRefreshGlyph.text());
  refreshButton_->setFont(fontAwesomeFont(kRefreshGlyph.style, kRefreshGlyphSize));
  refreshButton_->setToolTip(QStringLiteral("Refresh"));
  refreshButton_->setAccessibleName(QStringLiteral("Refresh"));
  refreshButton_->setAutoRaise(true);
  refreshButton_->setCursor(Qt::PointingHandCursor);
  refreshButton_->setFixedSize(int(st.searchHeight), int(st.searchHeight));  // the spinner takes its place exactly
  connect(refreshButton_, &QToolButton::clicked, this, [this] { reload(); });
  searchLayout->addWidget(refreshButton_);
  refreshSpinner_ = new ProgressSpinner(style::kSmallSpinner, searchRow);
  refreshSpinner_->setObjectName(QStringLiteral("companies-list-refreshing"));
  refreshSpinner_->setFixedSize(int(st.searchHeight), int(st.searchHeight));
  refreshSpinner_->hide();
  searchLayout->addWidget(refreshSpinner_);
  column->addWidget(searchRow);

  body_ = new QStackedWidget(background);
  body_->setObjectName(QStringLiteral("companies-list-body"));
  // The blank page, shown while the cubit is still in its initial state.
  nothing_ = new QWidget(body_);
  body_->addWidget(nothing_);
  auto *spinnerPage = new QWidget(body_);
  auto *spinnerLayout = new QVBoxLayout(spinnerPage);
  spinner_ = new ProgressSpinner(spinnerPage);
  spinner_->setObjectName(QStringLiteral("companies-list-loading"));
  spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
  body_->addWidget(spinnerPage);
  // The message is filled in by render from the error state, and the retry goes through reload
  // like the other ways to refresh.
  error_ = new ErrorStateWidget(QString(), [this] { reload(); }, body_);
  error_->setObjectName(QStringLiteral("companies-list-error"));
  error_->retryButton()->setObjectName(QStringLiteral("companies-list-retry"));
  body_->addWidget(error_);
  // The list reports a tap, a selection and a ticker to add through these callbacks, and the
  // screen decides what follows.
  list_ = new CompaniesListWidget([this](const Company &c) { openCompany(c); }, [this](const Company &c) { toggleCompany(c); },
                                  [this](const QString &text) { addCompany(text); }, nullptr, body_);
  body_->addWidget(list_);
  column->addWidget(body_, 1);

  // A wheel event goes first to the widget under the pointer, so the filter sits on the pages, the
  // list's viewport and its empty state. A pull then also works where there are no rows.
  for (QWidget *w : {static_cast<QWidget *>(body_), nothing_, static_cast<QWidget *>(error_), spinnerPage,
                     list_->listView()->viewport(), static_cast<QWidget *>(list_->emptyState())})
    w->installEventFilter(this);
  auto *refresh = new QAction(this);
  refresh->setShortcut(QKeySequence::Refresh);
  // Works while the focus is in the screen or in one of its children, the search field included.
  refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(refresh, &QAction::triggered, this, [this] { reload(); });
  addAction(refresh);
}

// Settles the modes and the companies to start with, then starts the first load. Companies come
// from the route's extra if it has them, otherwise from a cache that is filled; if neither has
// them the cubit fetches them.
void CompaniesListScreen::initialise(CompaniesCacheCubit *cache) {
  std::optional<CompanyList> companies;
  std::optional<bool> searchSettings, correlation, seasonality;
  // The type must be exactly QVariantMap; with anything else the arguments' own values apply.
  if (arguments_.extra.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QVariantMap extra = arguments_.extra.toMap();
    // Reading stops at the first value of the wrong kind.
    [&] {
      if (extra.contains(QStringLiteral("companies"))) {
        const QVariant v = extra.value(QStringLiteral("companies"));
        // The list is accepted in two forms, as a CompanyList or as a std::vector of companies
        // that is copied over. An empty list counts as given and keeps the cache from being asked.
        if (v.metaType() == QMetaType::fromType<CompanyList>()) companies = v.value<CompanyList>();
        else if (v.metaType() == QMetaType::fromType<std::vector<Company>>()) {
          const auto list = v.value<std::vector<Company>>();
          companies = CompanyList(list.begin(), list.end());
        } else return;
      }
      const std::pair<const char *, std::optional<bool> *> flags[] = {
          {"isSearchSettingsMode", &searchSettings}, {"isCorrelationMode", &correlation}, {"isSeasonalityMode", &seasonality}};
      for (const auto &[key, target] : flags) {
        const QString name = QString::fromLatin1(key);
        if (!extra.contains(name)) continue;
        const QVariant v = extra.value(name);
        // For example, with a number under isCorrelationMode the search settings flag read before
        // it stays, correlation falls back to the arguments and seasonality is not read, so it
        // becomes false.
        if (!isBool(v)) return;
        *target = v.toBool();
      }
    }();
  }
  // A flag from the extra wins over the arguments, even when it is false. Seasonality has no
  // counterpart in the arguments and is off unless the extra sets it.
  modes_.isSearchSettingsMode = searchSettings.value_or(arguments_.isSearchSettingsMode);
  modes_.isCorrelationMode = correlation.value_or(arguments_.isCorrelationMode);
  modes_.isSeasonalityMode = seasonality.value_or(false);

  // An empty cached list is no list (a preload before sign-in finds none).
  const auto cachedCompanies = [cache]() -> std::optional<CompanyList> {
    const auto *loaded = cache ? std::get_if<CompaniesCacheLoaded>(&cache->state()) : nullptr;
    if (!loaded || loaded->companies.isEmpty()) return std::nullopt;
    return loaded->companies;
  };
  if (!companies) companies = cachedCompanies();
  if (cache) {
    // Also later cache states: a list that failed, or is still empty, is filled from the cache.
    connect(cache, &CubitBase::stateChanged, this, &CompaniesListScreen::onCacheChanged);
    if (!companies) fireAndForget(cache->preload());
  }
  // Asked a second time because the preload may have filled the cache before it returned.
  if (!companies) companies = cachedCompanies();
  // Without companies the list loads them itself, joining the preload's
  // request: a failure shows the error and its retry, an empty answer the
  // empty state, and never a blank page while the cache waits.
  fireAndForget(cubit_->load(std::move(companies), modes_));
}

// Fills the list from the cache when it has no rows yet, whether it is still loading, failed or
// came back empty. A list with rows is left alone, so a cache change never replaces what the user
// is looking at.
void CompaniesListScreen::onCacheChanged() {
  if (!cache_) return;
  const auto *cached = std::get_if<CompaniesCacheLoaded>(&cache_->state());
  if (!cached || cached->companies.isEmpty()) return;
  const CompaniesListLoadedV2 *loaded = loadedStateOf(cubit_->state());
  if (loaded && !loaded->allCompanies.isEmpty()) return;
  // The list's own loads hand their companies to the cache: not a reason to load again.
  if (loaded && loaded->allCompanies.constData() == cached->companies.constData()) return;
  if (loadingFromCache_) return;
  // Loading with companies emits its state and writes to the cache before it first waits, which
  // can call this method again from within. The flag stops that inner call from starting another
  // load.
  loadingFromCache_ = true;
  // The picker stays a picker: the screen's modes, the seasonality one included.
  fireAndForget(cubit_->load(cached->companies, modes_));
  loadingFromCache_ = false;
}

// A title in the arguments wins over the modes. The modes are read from the loaded state, so a
// picker shows the general title until its list is there.
QString CompaniesListScreen::title() const {
  if (arguments_.title) return *arguments_.title;
  if (const CompaniesListLoadedV2 *loaded = loadedStateOf(cubit_->state())) {
    if (loaded->isCorrelationMode) return QStringLiteral("Select your company");
    if (loaded->isSeasonalityMode) return QStringLiteral("Select company for seasonality");
  }
  return QStringLiteral("Companies List");
}

// Draws the whole screen from the current state and is run again for each state change. It keeps
// no record of the state before, so it can be called at any time after build.
void CompaniesListScreen::render() {
  appBar_->titleWidget()->setTitle(title());
  const CompaniesListState &state = cubit_->state();
  if (std::holds_alternative<CompaniesListLoadingV2>(state)) {
    // The stack holds the page around the spinner and not the spinner itself, so the parent is the
    // widget to select.
    body_->setCurrentWidget(spinner_->parentWidget());
  } else if (const auto *error = std::get_if<CompaniesListErrorV2>(&state)) {
    error_->setMessage(error->message);
    body_->setCurrentWidget(error_);
  } else if (const CompaniesListLoadedV2 *loaded = loadedStateOf(state)) {
    CompaniesListWidgetInputs inputs;
    inputs.companies = loaded->filteredCompanies;
    inputs.selectedTickers = loaded->userWatchlistTickers;
    inputs.isAddingCompany = loaded->isAddingCompany;
    inputs.isSelectionMode = loaded->isSearchSettingsMode;
    inputs.searchQuery = loaded->searchQuery;
    list_->setInputs(std::move(inputs));
    body_->setCurrentWidget(list_);
    // Runs with each loaded state; the checks inside keep the bubble from being scheduled twice.
    checkTutorial(*loaded);
  } else {
    body_->setCurrentWidget(nothing_);
  }
  // The control gives way to a spinner while the list reloads.
  const CompaniesListLoadedV2 *shown = loadedStateOf(state);
  // During a refresh the rows stay and the small spinner takes the button's place. During a first
  // load the button stays visible but disabled, as the large spinner already fills the body.
  const bool refreshing = shown && shown->isRefreshing;
  refreshButton_->setVisible(!refreshing);
  refreshButton_->setEnabled(!std::holds_alternative<CompaniesListLoadingV2>(state));
  refreshSpinner_->setVisible(refreshing);
  // tooltipVisible_ says the bubble is wanted. It is hidden while there is no list behind it and
  // returns with the next loaded state, without being reported as a new start.
  if (tooltip_) tooltip_->setVisible(tooltipVisible_ && loadedStateOf(state));
}

// The common end of the button, the shortcut, the pull and both retries. The cubit chooses between
// refreshing the rows and loading from scratch.
void CompaniesListScreen::reload() {
  if (cubit_->isReloading()) return;
  fireAndForget(cubit_->refresh());
}

void CompaniesListScreen::checkTutorial(const CompaniesListLoadedV2 &loaded) {
  // Waits for a list with rows, since the bubble asks the user to tap one. A search without
  // matches puts it off in the same way.
  if (!tutorial_ || loaded.filteredCompanies.isEmpty() || tooltipVisible_ || tooltipScheduled_) return;
  const TutorialText text = tutorialTextFor(loaded.isSeasonalityMode, loaded.isCorrelationMode);
  if (tutorial_->isCompleted(text.key)) return;
  tooltipScheduled_ = true;
  // The text is captured by value because the loaded state it was chosen from can be gone when the
  // timer fires. The timer is bound to this screen and does not fire after its destruction.
  QPointer<CompaniesListScreen> self(this);
  QTimer::singleShot(style::kCompaniesListScreen.tooltipDelay, this, [self, text] {
    if (!self || self->tooltipVisible_) return;
    self->showTooltip(text);
  });
}

void CompaniesListScreen::showTooltip(const TutorialText &text) {
  tooltipVisible_ = true;
  // Reported once for each time the bubble is shown.
  const TutorialAnalyticsTracker tracker(text.key);
  tracker.trackStart(1);
  tracker.trackSlide(1);
  // Made on first use and kept as a child of the screen, so Qt deletes it along with the screen.
  if (!tooltip_) {
    tooltip_ = new CompaniesListTooltip(text.title, text.subtitle, [this] { dismissTooltip(); }, this);
  }
  // The key travels with the bubble, so that dismissTooltip can mark the right tutorial as
  // completed.
  tooltip_->setProperty("tutorialKey", text.key);
  placeTooltip();
  // The state may have changed during the delay; without a list the bubble stays hidden until
  // render shows it.
  tooltip_->setVisible(loadedStateOf(cubit_->state()) != nullptr);
  tooltip_->raise();
}

// The flag is cleared first, so a second call does nothing and a later render does not bring the
// bubble back. Completion is stored without waiting for it.
void CompaniesListScreen::dismissTooltip() {
  if (!tooltipVisible_) return;
  tooltipVisible_ = false;
  if (tooltip_) {
    const QString key = tooltip_->property("tutorialKey").toString();
    tooltip_->hide();
    if (tutorial_ && !key.isEmpty()) fireAndForget(tutorial_->markCompleted(key));
  }
}

// Centres the bubble and keeps its lower edge at a fixed distance from the bottom: 300 wide in a
// screen of 400, it starts at x = 50. In a window too low for it, y stops at 0 so that its top
// stays visible.
void CompaniesListScreen::placeTooltip() {
  if (!tooltip_) return;
  const QSize size = tooltip_->sizeFor(width());
  const int bottom = height() - int(style::kCompaniesListScreen.tooltipBottom);
  tooltip_->setGeometry((width() - size.width()) / 2, std::max(0, bottom - size.height()), size.width(), size.height());
}

void CompaniesListScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeTooltip();
}

// Opening a company also completes the tutorial, as tapping a row is what the bubble asks for. The
// modes come from the loaded state, or from the screen's own when there is none.
void CompaniesListScreen::openCompany(const Company &company) {
  if (tooltipVisible_) dismissTooltip();
  const CompaniesListLoadedV2 *loaded = loadedStateOf(cubit_->state());
  const bool correlation = loaded ? loaded->isCorrelationMode : modes_.isCorrelationMode;
  const bool seasonality = loaded ? loaded->isSeasonalityMode : modes_.isSeasonalityMode;
  Navigation &navigation = Navigation::current();
  QString location;
  QVariantMap extra{{QStringLiteral("ticker"), company.ticker}};
  // The correlation page gets the ticker alone; the other two also get the whole company.
  // Correlation is tested before seasonality.
  if (correlation) {
    location = QStringLiteral("/correlation-results");
  } else if (seasonality) {
    location = QStringLiteral("/seasonality");
    extra.insert(QStringLiteral("company"), QVariant::fromValue(company));
  } else {
    location = tickerDetailsPath(company.isEtf, company.ticker);
    extra.insert(QStringLiteral("company"), QVariant::fromValue(company));
  }
  fireAndForget([&navigation, location, extra]() -> QCoro::Task<> { co_await navigation.push(location, extra); });
}

void CompaniesListScreen::toggleCompany(const Company &company) {
  const CompaniesListLoadedV2 *loaded = loadedStateOf(cubit_->state());
  if (!loaded) return;
  // Edits a copy and leaves the state to the cubit: with A and B selected, tapping B saves A, and
  // tapping C saves A, B and C. Removing takes out every entry of the ticker, so a duplicate
  // cannot keep it selected.
  QStringList tickers = loaded->userWatchlistTickers;
  if (tickers.contains(company.ticker)) tickers.removeAll(company.ticker);
  else tickers.append(company.ticker);
  fireAndForget(cubit_->saveWatchlist(std::move(tickers)));
}

// Submits the ticker and shows the outcome: a short message if it failed, a thank-you dialog if it
// went through.
void CompaniesListScreen::addCompany(const QString &text) {
  QPointer<CompaniesListScreen> self(this);
  fireAndForget([self, text]() -> QCoro::Task<> {
    if (!self) co_return;
    CompaniesListCubit *cubit = self->cubit_.get();
    CubitGuard<CompaniesListCubit> guard(cubit);
    const bool added = co_await cubit->addCompany(text);
    // The screen or its cubit may have gone while the service worked, so both are checked before a
    // message or dialog is given a parent.
    if (!self || !guard.alive()) co_return;
    if (!added) {
      style::SnackBar look = style::kSnackBar;
      look.durationMs = kFailedAddMessageMs;
      SnackBar::showMessage(self, QStringLiteral("Failed to add ") + text, {}, look);
      co_return;
    }
    auto *dialog = new AlertDialog(kThankYouTitle, kThankYouText, QStringLiteral("OK"), self);
    dialog->setObjectName(QStringLiteral("companies-thank-you-dialog"));
    connect(dialog, &QDialog::finished, self, [self] {
      if (!self) return;
      // Clearing the field would emit textChanged and start a search through its connection. With
      // signals blocked the empty search is asked for directly, which also covers a field that was
      // already empty.
      const QSignalBlocker quiet(self->search_);
      self->search_->clear();
      self->cubit_->search(QString());
    });
    // open() returns at once, unlike exec(), so the signal below goes out while the dialog is on
    // show.
    dialog->open();
    Q_EMIT self->thankYouShown(dialog);
  });
}

void CompaniesListScreen::pullToRefresh(const QWheelEvent &event) {
  // Only a touchpad gesture pulls: its events carry the phases of the fingers
  // on the pad. A mouse wheel's notches (no phase) and the momentum after the
  // fingers have left scroll the list and never reload it.
  switch (event.phase()) {
    case Qt::ScrollBegin:
      pull_ = 0;
      return;
    case Qt::ScrollUpdate: {
      const QScrollBar *bar = list_->listView()->verticalScrollBar();
      // A page other than the list, or a hidden list view, has nothing to scroll and counts as
      // being at the top.
      const bool atTop =
          body_->currentWidget() != list_ || !list_->listView()->isVisible() || bar->value() == bar->minimum();
      // Without pixel deltas the angle is used; Qt gives it in eighths of a degree, so 120 becomes
      // 15.
      const int delta = event.pixelDelta().isNull() ? event.angleDelta().y() / 8 : event.pixelDelta().y();
      // Adds up the downward pull and never goes below 0, so pushing up takes back what was
      // pulled. Steps of 50, 40 and 40 reach 130, enough to reload; a last step of -40 instead
      // leaves 50. Leaving the top starts the count again.
      pull_ = atTop ? std::max(0, pull_ + delta) : 0;
      return;
    }
    case Qt::ScrollEnd: {
      // Decided when the fingers lift, so a pull can still be taken back before that. The
      // threshold itself counts: 120 reloads, 119 does not.
      const bool pulled = pull_ >= kPullThreshold;
      pull_ = 0;
      if (pulled) reload();
      return;
    }
    default:
      return;
  }
}

// Only watches: the base class returns false, so the wheel event still reaches the widget and
// scrolls it as usual.
bool CompaniesListScreen::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel) pullToRefresh(*static_cast<QWheelEvent *>(event));
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
