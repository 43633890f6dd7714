/*
 * Shows the strategies list page: a search field, the list and a one-time tooltip, all driven by
 * the cubit's state. The constructor turns the route's extra data and the user's saved filters
 * into load arguments, and render() then picks the loading, failure or content view at each state
 * change. Typing and ticking go to the cubit and come back as a new state, from which
 * rebuildList() replaces the list widget when needed. Taps on a strategy or on "show all" open
 * other routes with data from the loaded state.
 */
#include "features/options/strategies_list/screens/strategies_list_screen.h"

#include "environment/environment.h"
#include "features/options/strategies_list/widgets/strategies_list_widget.h"
#include "router/trades_route_extra.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "services/tutorial/tutorial_service.h"
#include "app_services/user/my_user_cubit.h"
#include "models/user/user_model.h"
#include "navigation/push_route.h"
#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/sections/page_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// A company with ticker ABC gives "$ABC strategies".
QString titleFor(const std::optional<Company> &company) {
  return company ? QStringLiteral("$") + company->ticker + QStringLiteral(" strategies") : QStringLiteral("Strategies List");
}

}  // namespace

StrategiesListScreenV2::StrategiesListScreenV2(const QVariant &extra, MyUserCubit *myUser, bool canGoBack, QWidget *parent,
                                               StrategiesListCubit *cubit)
    : QWidget(parent), myUser_(myUser), canGoBack_(canGoBack) {
  setObjectName(QStringLiteral("strategies-list-screen"));
  // Only an extra that holds exactly a QVariantMap is read; any other type is treated as an empty
  // map.
  const QVariantMap map = extra.metaType() == QMetaType::fromType<QVariantMap>() ? extra.toMap() : QVariantMap();
  StrategiesListCubit::InitializeArguments args;
  args.allowShowAll = route_extra::flag(map, "allowShowAll");
  args.company = route_extra::company(map);
  args.isFilterOptions = route_extra::flag(map, "isFilterOptions");
  args.isSearchSettingsMode = route_extra::flag(map, "isSearchSettingsMode");
  args.providedStrategies = route_extra::strategies(map);
  args.trades = route_extra::trades(map);
  // When this sets the ids, fetchList() uses them and does not ask the service.
  if (myUser_ && myUser_->state()) args.userStrategies = User::extractStrategies(myUser_->state()->strategyFilters);

  cubit_ = cubit ? cubit : new StrategiesListCubit;
  // The screen takes ownership of the cubit, including one passed in by the caller.
  cubit_->setParent(this);

  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("strategies-list-scroll"), .look = {.padding = {16, 0, 16, 16}}});
  QWidget *content = frame_->columnWidget();
  QVBoxLayout *column = frame_->column();
  frame_->setAppBar(titleFor(args.company), {}, canGoBack_);
  search_ = new QLineEdit(content);
  search_->setObjectName(QStringLiteral("strategies-search"));
  search_->setPlaceholderText(QStringLiteral("Search strategies"));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) { cubit_->search(text); });
  column->addWidget(search_);
  listSlot_ = new QVBoxLayout;
  column->addLayout(listSlot_);
  frame_->finish();

  tooltip_ = new CompaniesListTooltip(QStringLiteral("Strategies Found"),
                                QStringLiteral("All trades grouped by type \u2014 tap any to see the list"), this);
  tooltip_->hide();
  connect(tooltip_, &QAbstractButton::clicked, this, [this] {
    // Keeps updateTooltip() from showing it again on this screen, whatever the tutorial service
    // answers meanwhile.
    tooltipDismissed_ = true;
    tooltip_->hide();
    if (tutorial_) fireAndForget(tutorial_->markCompleted(QString::fromLatin1(kTooltipKey)));
  });

  connect(cubit_, &CubitBase::stateChanged, this, &StrategiesListScreenV2::render);
  // A cubit passed in may already hold a state, and no signal will announce that one, so it is
  // drawn here.
  render();
  // Only an untouched cubit is loaded. The connection above is made first so that the loading
  // state is drawn, and `args` is moved last because the title has already read its company.
  if (std::holds_alternative<StrategiesListInitialV2>(cubit_->state())) fireAndForget(cubit_->initialize(std::move(args)));
}

// Closed while the screen's members still exist; the cubit itself, a child, is deleted later by
// the base destructor.
StrategiesListScreenV2::~StrategiesListScreenV2() { cubit_->closeNow(); }

QString StrategiesListScreenV2::title() const {
  const auto *loaded = std::get_if<StrategiesListLoadedV2>(&cubit_->state());
  return titleFor(loaded ? loaded->company : std::nullopt);
}

void StrategiesListScreenV2::render() {
  const StrategiesListState &state = cubit_->state();
  if (std::holds_alternative<StrategiesListInitialV2>(state)) {
    frame_->showContent();
    // Before the first load there is nothing to show, so the page is hidden; the next state makes
    // it visible again.
    frame_->contentPage()->setVisible(false);
    return;
  }
  frame_->contentPage()->setVisible(true);
  if (std::holds_alternative<StrategiesListLoadingV2>(state)) {
    frame_->showLoading();
  } else if (const auto *e = std::get_if<StrategiesListErrorV2>(&state)) {
    frame_->showFailure(e->message, [this] { fireAndForget(cubit_->retry()); });
  } else if (const auto *s = std::get_if<StrategiesListLoadedV2>(&state)) {
    frame_->showContent();
    rebuildList(*s);
  }
  updateTooltip();
}

void StrategiesListScreenV2::rebuildList(const StrategiesListLoadedV2 &s) {
  // The list keeps its own ticks between rebuilds; it is made anew when the
  // strategies shown, their trades or the number of ticks change.
  if (list_ && builtStrategies_ == s.filteredStrategiesV1 && builtSelectedCount_ == s.currentSelectedStrategies.size() &&
      builtTrades_ == s.trades)
    return;
  // A tick in the list emits a new state and can lead here from the list's own callback, so the
  // old widget must not be deleted at once.
  if (list_) list_->deleteLater();
  StrategiesListWidget::Config config;
  config.kind = StrategiesListWidget::Kind::selectable;
  config.strategies = s.filteredStrategiesV1;
  config.selectedStrategyIds = s.currentSelectedStrategies;
  config.trades = s.trades;
  config.isSearchSettingsMode = s.isSearchSettingsMode;
  config.isFilterOptions = s.isFilterOptions;
  config.allowShowAll = s.allowShowAll;
  config.onShowAll = [this] { onShowAll(); };
  config.onStrategyTap = [this](const StrategyPtr &strategy) { onStrategyTap(strategy); };
  // The callback may outlive the user cubit. It then passes null, and the selection is still
  // saved, only without updating the user.
  QPointer<MyUserCubit> myUser = myUser_;
  config.onSelectionChanged = [this, myUser](const StrategyPtr &strategy) {
    fireAndForget(cubit_->toggleStrategy(strategy, myUser.data()));
  };
  list_ = new StrategiesListWidget(std::move(config), frame_->columnWidget());
  listSlot_->addWidget(list_);
  builtStrategies_ = s.filteredStrategiesV1;
  builtSelectedCount_ = s.currentSelectedStrategies.size();
  builtTrades_ = s.trades;
}

// The mode decides the destination: search settings open the strategy's own page, filter options
// open its filter page, and otherwise the trades page gets only the trades of this strategy, with
// the company if there is one. The state is read at the tap, so the trades are the current ones.
void StrategiesListScreenV2::onStrategyTap(const StrategyPtr &strategy) {
  const auto *s = std::get_if<StrategiesListLoadedV2>(&cubit_->state());
  if (!s || !strategy) return;
  const QString id = strategy->id.value_or(QString());
  Environment::instance().logger().info(QStringLiteral("StrategiesListScreenV2: Strategy tapped: ") + id);
  if (s->isSearchSettingsMode) {
    pushRoute(QStringLiteral("/strategy/") + id, QVariant::fromValue(strategy));
  } else if (s->isFilterOptions) {
    pushRoute(QStringLiteral("/strategy-filter-options"), QVariant::fromValue(strategy));
  } else {
    QVariantMap extra{{QStringLiteral("trades"), QVariant::fromValue(tradesOfStrategyType(s->trades, strategy->id))},
                      {QStringLiteral("strategy"), QVariant::fromValue(strategy)}};
    if (s->company) extra.insert(QStringLiteral("company"), QVariant::fromValue(*s->company));
    pushRoute(QStringLiteral("/trades"), extra);
  }
}

// Passes on all loaded trades, whatever the search field currently filters.
void StrategiesListScreenV2::onShowAll() {
  const auto *s = std::get_if<StrategiesListLoadedV2>(&cubit_->state());
  if (!s) return;
  QVariantMap extra{{QStringLiteral("trades"), QVariant::fromValue(s->trades)}};
  if (s->company) extra.insert(QStringLiteral("company"), QVariant::fromValue(*s->company));
  pushRoute(QStringLiteral("/trades"), extra);
}

// Called after each render past the initial state. It shows the tooltip only over a list with
// entries, and not if it is already showing, was dismissed here or was completed before. The
// tutorial service is created when first needed, after the cheaper checks.
void StrategiesListScreenV2::updateTooltip() {
  const auto *s = std::get_if<StrategiesListLoadedV2>(&cubit_->state());
  if (!s || s->filteredStrategiesV1.isEmpty() || tooltipDismissed_ || !tooltip_->isHidden()) return;
  if (!tutorial_) tutorial_ = std::make_unique<TutorialService>();
  if (tutorial_->isCompleted(QString::fromLatin1(kTooltipKey))) return;
  tooltip_->placeIn(rect());
  tooltip_->show();
}

void StrategiesListScreenV2::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The tooltip is in no layout, so it has to be placed again for the new size.
  if (!tooltip_->isHidden()) tooltip_->placeIn(rect());
}

}  // namespace tarvolo
