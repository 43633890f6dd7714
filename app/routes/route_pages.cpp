/*
 * Builds the widget for each route, the shell and the error page. Each function takes what its
 * screen needs out of the RouteState (path and query parameters, the extra value, whether going
 * back is possible), creates the screen under the given parent and returns it. Objects shared
 * across the app, such as the user and companies cubits, are not created here but looked up from
 * the parent, so the parent has to sit below their holders. Screens that need flows from other
 * features get them as callbacks set here, which keeps that wiring in one place.
 */
#include "routes/route_pages.h"

#include "state/holder_provider.h"
#include "features/portfolio/portfolio_flows.h"
#include "features/portfolio/screens/portfolio_screen.h"
#include "features/auth/login/screens/login_screen.h"
#include "features/auth/login_verification/screens/login_verification_screen.h"
#include "features/auth/splash/screens/splash_screen.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "features/company/companies_list/screens/companies_list_screen.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/correlation/correlation_results/screens/correlation_results_screen.h"
#include "features/seasonality/screens/seasonality_screen.h"
#include "features/etf/screens/etf_details_screen.h"
#include "features/etf/screens/etf_explorer_screen.h"
#include "features/home/screens/home_screen.h"
#include "features/shell/container/screens/container_screen.h"
#include "features/shell/tools_list/screens/tools_list_screen.h"
#include "features/derivatives/screens/derivatives_screen.h"
#include "features/heatmap/screens/heatmap_screen.h"
#include "features/heatmap/widgets/perp_heatmap_panel.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/options/options_finder/screens/options_screen.h"
#include "features/options/search_results/screens/search_results_screen.h"
#include "features/options/strategies_list/screens/strategies_list_screen.h"
#include "features/options/strategy_details/screens/strategy_details_screen.h"
#include "features/options/strategy_filter_options/screens/strategy_filter_options_screen.h"
#include "features/options/trade_details/screens/trade_details_screen.h"
#include "features/chat/screens/chat_screen.h"
#include "features/social/create_post/new_post_screen.h"
#include "features/social/find_users/find_users_screen.h"
#include "features/social/screens/feed_screen.h"
#include "features/trading/trades_list/screens/trades_list_screen.h"
#include "features/trades/actor_profile/screens/trade_actor_profile_screen.h"
#include "features/trades/major_shareholder/screens/major_shareholder_profile_screen.h"
#include "features/trades/recent_trades/screens/recent_trades_screen.h"
#include "features/profile/screens/user_profile_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "app_services/user/my_user_cubit.h"
#include "features/trading/trade_entry/screens/trade_entry_details_screen.h"
#include "features/trading/stock_trade/widgets/start_stock_trade_dialog.h"
#include "features/trading/trade_log/screens/trade_log_screen.h"
#include "features/options/trade_details/widgets/close_trade/close_options_trade_dialog.h"
#include "routes/own_profile_tab.h"
#include "router/placeholder_page.h"
#include "routes/route_inputs.h"
#include "router/router_error_page.h"

#include "utils/async/async.h"

#include <QStringList>

namespace tarvolo::route_pages {

namespace {

// Labels the page with the route's own name, so a caller that serves several routes under one
// label has to create PlaceholderPage itself, as userProfileScreen does.
QWidget *placeholder(const RouteState &state, QWidget *parent, QVariantMap inputs = {}) {
  return new PlaceholderPage(state.name, std::move(inputs), state.canGoBack, parent);
}

// The members of an extra map that a screen reads, as placeholder inputs.
[[maybe_unused]] QVariantMap extraMembers(const RouteState &state, const QStringList &keys) {
  // Keys that the extra lacks are left out instead of being inserted as null, so the result shows
  // which ones were really passed.
  QVariantMap inputs;
  const QVariantMap extra = state.extraMap();
  for (const QString &key : keys)
    if (extra.contains(key)) inputs.insert(key, extra.value(key));
  return inputs;
}


}  // namespace

QWidget *splash(const RouteState &, QWidget *parent) { return new SplashScreen(parent); }

QWidget *login(const RouteState &, QWidget *parent) { return new LoginScreen(parent); }

// The extra is handed over unread; the screen works out for itself what it was opened with.
QWidget *loginVerification(const RouteState &state, QWidget *parent) {
  return new LoginVerificationScreen(state.extra, parent);
}

QWidget *onboarding(const RouteState &, QWidget *parent) { return new OnboardingScreen(parent); }

QWidget *settings(const RouteState &state, QWidget *parent) {
  // The current user is app-wide, provided above the router's view.
  MyUserCubit *users = lookupHolder<MyUserCubit>(parent);
  // SettingsScreen takes the cubit by reference, so it cannot be built without one; the
  // placeholder stands in when the lookup finds none.
  if (!users) return placeholder(state, parent);
  return new SettingsScreen(*users, parent);
}

QWidget *findUsers(const RouteState &state, QWidget *parent) {
  return new FindUsersScreen(state.extra, state.canGoBack, parent);
}

// Opened with "/user/42" and no arguments object in the extra, this shows user "42" as someone
// else's profile; with an arguments object, the path's id is not looked at.
QWidget *userProfile(const RouteState &state, QWidget *parent) {
  return userProfileScreen(userProfileArgumentsFor(state), state, parent);
}

// Shared by the "/user/:userId" route and OwnProfileTab, which differ only in how they arrive at
// the arguments. The state is used here just for the back flag of the placeholder; whose profile
// is shown comes from the arguments alone.
QWidget *userProfileScreen(const UserProfileScreenArguments &arguments, const RouteState &state, QWidget *parent) {
  MyUserCubit *users = lookupHolder<MyUserCubit>(parent);
  if (!users) {
    // The user id may be absent, as when the own-profile tab knows the current user but has no
    // stored id; it is then listed as an empty value instead of being read from an empty optional.
    QVariantMap inputs{{QStringLiteral("userId"), arguments.userId ? QVariant(*arguments.userId) : QVariant()},
                       {QStringLiteral("isOwnProfile"), arguments.isOwnProfile}};
    // The name is fixed because state.name would be "profile" when the call comes from the
    // own-profile tab.
    return new PlaceholderPage(QStringLiteral("userProfile"), inputs, state.canGoBack, parent);
  }
  return new UserProfileScreen(arguments, *users, parent);
}

QWidget *tradeActorProfile(const RouteState &state, QWidget *parent) {
  // Without arguments of its own: an insider named "Unknown", shown as a profile.
  const TradeActorProfileArguments arguments = state.extra.canConvert<TradeActorProfileArguments>()
                                                   ? state.extra.value<TradeActorProfileArguments>()
                                                   : TradeActorProfileArguments{};
  // The order matters: the screen gets the cubit before the load is started, so it is already in
  // place when results come in. The load is not awaited; the page is returned without waiting for
  // it to finish, and the same arguments drive both the screen and the load.
  auto *cubit = new TradeActorProfileCubit;
  auto *screen = new TradeActorProfileScreen(arguments, cubit, state.canGoBack, parent);
  fireAndForget(cubit->loadProfile(arguments));
  return screen;
}

QWidget *majorShareholderProfile(const RouteState &state, QWidget *parent) {
  // An extra that cannot be converted, including a missing one, gives default arguments, so the
  // page still opens. Unlike the actor profile above, no cubit is created and no load is started
  // here.
  const MajorShareholderProfileArguments arguments = state.extra.canConvert<MajorShareholderProfileArguments>()
                                                         ? state.extra.value<MajorShareholderProfileArguments>()
                                                         : MajorShareholderProfileArguments{};
  return new MajorShareholderProfileScreen(arguments, state.canGoBack, parent);
}

// Passes both the id from the path and the extra, so "/trade/17" hands the screen the id "17" even
// when nothing else was sent along.
QWidget *tradeDetails(const RouteState &state, QWidget *parent) {
  return new TradeDetailsScreen(state.pathParameter(QStringLiteral("tradeId")), state.extra, parent);
}

QWidget *tradeDetailsWithArgs(const RouteState &state, QWidget *parent) {
  // This path carries no id, so the extra is the only source for the trade; nullopt tells the
  // screen so, where an empty text would look like an id.
  return new TradeDetailsScreen(std::nullopt, state.extra, parent);
}

// The lambda captures nothing, so it stays valid for as long as the screen holds it; the trade and
// the widget to open over come in with each call.
QWidget *tradeEntry(const RouteState &state, QWidget *parent) {
  // The close dialog is the options screens' own; the screen is handed the way to it.
  auto openClose = [](const Trade &trade, QWidget *context) { CloseOptionsTradeDialog::open(trade, context); };
  return new TradeEntryDetailsScreen(state.extra, state.canGoBack, openClose, parent);
}

QWidget *companies(const RouteState &state, QWidget *parent) {
  // Two of the parsed modes become fields of their own, while the whole extra travels beside them,
  // so whatever else the caller put in it still reaches the list. No title is set on this route;
  // the companies tab sets one.
  const CompaniesListInputs inputs = companiesListInputsFor(state);
  return new CompaniesListScreen({.isCorrelationMode = inputs.isCorrelationMode,
                                  .isSearchSettingsMode = inputs.isSearchSettingsMode,
                                  .title = std::nullopt,
                                  .extra = state.extra,
                                  .canGoBack = state.canGoBack},
                                 lookupHolder<CompaniesCacheCubit>(parent), parent);
}

// The company is resolved from the path's ticker together with the extra before the screen exists.
// The two openers are attached afterwards, so the screen itself needs to know neither the trade
// dialog nor the portfolio flow.
QWidget *companyDetails(const RouteState &state, QWidget *parent) {
  auto *screen = new CompanyDetailsScreen(
      CompanyDetailsScreen::resolveCompany(state.pathParameter(QStringLiteral("ticker")), state.extra), parent);
  // The plus records a stock trade in the trade log's dialog, with a
  // commission text the page keeps across openings.
  auto commission = std::make_shared<QString>();
  screen->setRecordTradeOpener([commission](QWidget *context, const QString &ticker, double price) {
    showStartStockTradeDialog(context, commission, {}, ticker, price);
  });
  // The asset type and the source name are fixed here, since this page only deals in stocks; the
  // screen supplies just the ticker.
  screen->setAddToPortfolioOpener([](QWidget *context, const QString &ticker) {
    showAddToPortfolioFlow(QStringLiteral("STOCK"), context, QStringLiteral("company_details"), ticker);
  });
  return screen;
}

QWidget *etfExplorer(const RouteState &state, QWidget *parent) { return new EtfExplorerScreen(state.canGoBack, parent); }

QWidget *etfDetails(const RouteState &state, QWidget *parent) {
  const QString ticker = state.pathParameter(QStringLiteral("ticker"));
  std::optional<QString> portfolioId;
  // Asking contains() first keeps a missing parameter apart from an empty one: "/etf/SPY" leaves
  // the portfolio id unset, while "/etf/SPY?portfolioId=" sets it to an empty text.
  if (state.queryParameters.contains(QStringLiteral("portfolioId"))) portfolioId = state.queryParameter(QStringLiteral("portfolioId"));
  // Only a null ticker becomes "none"; an empty but non-null text is still passed on as a ticker.
  auto *screen = new EtfDetailsScreen(ticker.isNull() ? std::nullopt : std::optional<QString>(ticker), portfolioId,
                                      state.canGoBack, parent);
  // In contrast to the company page, the asset type and source come from the screen, and an
  // optional id is passed through to the flow as well.
  screen->setAddToPortfolio([](const QString &assetType, QWidget *context, const QString &source, const QString &fund,
                               const std::optional<QString> &id) {
    showAddToPortfolioFlow(assetType, context, source, fund, id);
  });
  return screen;
}

QWidget *portfolio(const RouteState &state, QWidget *parent) { return new PortfolioScreen(state.canGoBack, parent); }

// The cubit goes in as a pointer that may be null, so this page is built even when no user cubit
// is found, where settings falls back to a placeholder.
QWidget *strategies(const RouteState &state, QWidget *parent) {
  return new StrategiesListScreenV2(state.extra, lookupHolder<MyUserCubit>(parent), state.canGoBack, parent);
}

QWidget *strategyDetails(const RouteState &state, QWidget *parent) {
  return new StrategyDetailsScreen(state.pathParameter(QStringLiteral("strategyId")), state.extra, state.canGoBack, parent);
}

QWidget *strategyFilterOptions(const RouteState &state, QWidget *parent) {
  return new StrategyFilterOptionsScreen(state.extra, parent);
}

QWidget *trades(const RouteState &state, QWidget *parent) { return new TradesListScreen(state.extra, state.canGoBack, parent); }

QWidget *correlationResults(const RouteState &state, QWidget *parent) {
  return new CorrelationResultsScreen(state.extra, state.canGoBack, parent);
}

// This path has no parameters, so a symbol or any other choice can only arrive through the extra.
QWidget *seasonality(const RouteState &state, QWidget *parent) {
  return new SeasonalityScreen(state.extra, state.canGoBack, parent);
}

QWidget *chat(const RouteState &state, QWidget *parent) { return new ChatScreen(state.extra, state.canGoBack, parent); }

QWidget *searchResults(const RouteState &, QWidget *parent) { return new SearchResultsListScreen(parent); }
QWidget *tradeLog(const RouteState &state, QWidget *parent) { return new TradeLogScreen(state.canGoBack, parent); }
QWidget *derivatives(const RouteState &state, QWidget *parent) {
  // The screen is given a way to make the heatmap, not a finished panel: the panel is created only
  // when the factory is called, under the host passed in then. The screen sees it as a
  // PriceMarkerPanel, so it need not know the heatmap feature. The symbol is fixed to "BTCUSDT",
  // whatever the route's state holds.
  PriceMarkerPanelFactory heatmap = [](QWidget *host) -> PriceMarkerPanel * {
    return new HeatmapPanel(QStringLiteral("BTCUSDT"), host);
  };
  return new DerivativesScreen(state.canGoBack, parent, nullptr, std::move(heatmap));
}
QWidget *feed(const RouteState &state, QWidget *parent) { return new FeedScreen(state.canGoBack, parent); }
QWidget *newPost(const RouteState &, QWidget *parent) { return new NewPostScreen(parent); }

QWidget *toolsList(const RouteState &state, QWidget *parent) { return new ToolsListScreen(state.canGoBack, parent); }

QWidget *recentTrades(const RouteState &state, QWidget *parent) {
  // Follows the same order as tradeActorProfile: cubit, then screen, then a first load that nobody
  // waits for.
  auto *cubit = new RecentTradesCubit;
  auto *screen = new RecentTradesScreen(cubit, state.canGoBack, parent);
  fireAndForget(cubit->loadInitial());
  return screen;
}

// Serves all three heatmap routes; the route name decides the market. "/heatmap/stocks/MSFT" gives
// "MSFT" and "equity", while "/heatmap" without an extra gives "BTCUSDT" and "crypto".
QWidget *heatmap(const RouteState &state, QWidget *parent) {
  const HeatmapInputs inputs = heatmapInputsFor(state);
  return new HeatmapScreen(inputs.symbol, inputs.marketType, state.canGoBack, parent);
}

QWidget *home(const RouteState &, QWidget *parent) { return new HomeScreen(parent); }

// The same screen as "/companies", but with fixed inputs: the extra is left empty on purpose of
// the tab, so modes sent along with a navigation have no effect here.
QWidget *companiesTab(const RouteState &state, QWidget *parent) {
  const CompaniesListInputs inputs = companiesTabInputs();
  return new CompaniesListScreen({.isCorrelationMode = inputs.isCorrelationMode,
                                  .isSearchSettingsMode = inputs.isSearchSettingsMode,
                                  .title = inputs.title,
                                  .extra = {},
                                  .canGoBack = state.canGoBack},
                                 lookupHolder<CompaniesCacheCubit>(parent), parent);
}

QWidget *portfolioTab(const RouteState &state, QWidget *parent) { return new PortfolioScreen(state.canGoBack, parent); }
QWidget *optionsTab(const RouteState &state, QWidget *parent) { return new OptionsScreen(state.canGoBack, parent); }

// Returns the waiting tab instead of the profile screen, because the user may not be known yet
// when the branch is built; the tab later calls userProfileScreen itself.
QWidget *ownProfile(const RouteState &state, QWidget *parent) { return new OwnProfileTab(state, parent); }

// Takes the navigation shell in place of a route state, which is why it is set as the
// configuration's shellBuilder and not listed as a route.
QWidget *container(StatefulNavigationShell *shell, QWidget *parent) { return new ContainerScreen(shell, parent); }

QWidget *error(const RouteState &state, QWidget *parent) { return new RouterErrorPage(state.error, parent); }

}  // namespace tarvolo::route_pages
