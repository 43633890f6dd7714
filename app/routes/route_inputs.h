#pragma once

#include "features/profile/models/user_profile_screen_arguments.h"
#include "router/route_state.h"

#include <QString>

#include <optional>

namespace tarvolo {

// What the router hands to the screens it builds, worked out from the route
// state as the route table says. Kept apart from the pages so that each
// screen, once built, takes the same values.

// "/user/:userId": the extra value when it is a UserProfileScreenArguments,
// else the path's user id with no user, not in edit mode, not one's own.
UserProfileScreenArguments userProfileArgumentsFor(const RouteState &state);

// The own-profile tab: the stored user id when there is a non-empty one, else
// the current user when there is one, else none (the tab waits).
std::optional<UserProfileScreenArguments> ownProfileArguments(const std::optional<QString> &storedUserId,
                                                              const std::optional<User> &currentUser);

// "/companies" and the companies tab. The three modes come from an extra map
// (false when absent or when the extra value is no map); the tab has its
// modes off and the title "Company Insights".
struct CompaniesListInputs {
  bool isCorrelationMode = false;
  bool isSearchSettingsMode = false;
  bool isSeasonalityMode = false;  // passed on so the list can open "/seasonality"
  std::optional<QString> title;
  bool operator==(const CompaniesListInputs &) const = default;
};
CompaniesListInputs companiesListInputsFor(const RouteState &state);
CompaniesListInputs companiesTabInputs();

// The three heatmap routes: "/heatmap" takes the symbol from an extra map
// ("BTCUSDT" without one) as crypto; "/heatmap/crypto/:symbol" the path's
// symbol ("BTCUSDT" without one) as crypto; "/heatmap/stocks/:symbol" the
// path's symbol ("AAPL" without one) as equity.
struct HeatmapInputs {
  QString symbol;
  QString marketType;  // "crypto" or "equity"
  bool operator==(const HeatmapInputs &) const = default;
};
HeatmapInputs heatmapInputsFor(const RouteState &state);

}  // namespace tarvolo
