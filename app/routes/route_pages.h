#pragma once

#include "features/profile/models/user_profile_screen_arguments.h"
#include "router/route_state.h"

class QWidget;

namespace tarvolo {

class StatefulNavigationShell;

// The screen of every route, one small function each, so that a screen that
// gets built replaces its stand-in here and nowhere else. A screen that is
// not built yet shows PlaceholderPage with the route's name and the inputs it
// would be given (see route_inputs.h).
namespace route_pages {

QWidget *splash(const RouteState &state, QWidget *parent);
QWidget *login(const RouteState &state, QWidget *parent);
QWidget *loginVerification(const RouteState &state, QWidget *parent);
QWidget *onboarding(const RouteState &state, QWidget *parent);
QWidget *settings(const RouteState &state, QWidget *parent);
QWidget *findUsers(const RouteState &state, QWidget *parent);
QWidget *userProfile(const RouteState &state, QWidget *parent);
QWidget *tradeActorProfile(const RouteState &state, QWidget *parent);
QWidget *majorShareholderProfile(const RouteState &state, QWidget *parent);
QWidget *tradeDetails(const RouteState &state, QWidget *parent);
QWidget *tradeDetailsWithArgs(const RouteState &state, QWidget *parent);
QWidget *tradeEntry(const RouteState &state, QWidget *parent);
QWidget *companies(const RouteState &state, QWidget *parent);
QWidget *companyDetails(const RouteState &state, QWidget *parent);
QWidget *etfExplorer(const RouteState &state, QWidget *parent);
QWidget *etfDetails(const RouteState &state, QWidget *parent);
QWidget *portfolio(const RouteState &state, QWidget *parent);
QWidget *strategies(const RouteState &state, QWidget *parent);
QWidget *strategyDetails(const RouteState &state, QWidget *parent);
QWidget *strategyFilterOptions(const RouteState &state, QWidget *parent);
QWidget *trades(const RouteState &state, QWidget *parent);
QWidget *correlationResults(const RouteState &state, QWidget *parent);
QWidget *seasonality(const RouteState &state, QWidget *parent);
QWidget *chat(const RouteState &state, QWidget *parent);
QWidget *searchResults(const RouteState &state, QWidget *parent);
QWidget *tradeLog(const RouteState &state, QWidget *parent);
QWidget *derivatives(const RouteState &state, QWidget *parent);
QWidget *feed(const RouteState &state, QWidget *parent);
QWidget *newPost(const RouteState &state, QWidget *parent);
QWidget *toolsList(const RouteState &state, QWidget *parent);
QWidget *recentTrades(const RouteState &state, QWidget *parent);
QWidget *heatmap(const RouteState &state, QWidget *parent);

// Shell branches.
QWidget *home(const RouteState &state, QWidget *parent);
QWidget *companiesTab(const RouteState &state, QWidget *parent);
QWidget *portfolioTab(const RouteState &state, QWidget *parent);
QWidget *optionsTab(const RouteState &state, QWidget *parent);
QWidget *ownProfile(const RouteState &state, QWidget *parent);

// The screens that more than one route shows.
QWidget *userProfileScreen(const UserProfileScreenArguments &arguments, const RouteState &state, QWidget *parent);

// The shell route's screen around the branches, and the error page.
QWidget *container(StatefulNavigationShell *shell, QWidget *parent);
QWidget *error(const RouteState &state, QWidget *parent);

}  // namespace route_pages

}  // namespace tarvolo
