/*
 * Turns a route's state, or what is known of the current user, into the plain values that screens
 * are built with. The functions create no widgets and keep no state, so the same input gives the
 * same values each time.
 */
#include "routes/route_inputs.h"

namespace tarvolo {

UserProfileScreenArguments userProfileArgumentsFor(const RouteState &state) {
  // Only this exact type is taken; an extra of another type is ignored and the path decides.
  if (state.extra.metaType() == QMetaType::fromType<UserProfileScreenArguments>())
    return state.extra.value<UserProfileScreenArguments>();
  UserProfileScreenArguments arguments;
  arguments.userId = state.pathParameter(QStringLiteral("userId"));
  return arguments;
}

std::optional<UserProfileScreenArguments> ownProfileArguments(const std::optional<QString> &storedUserId,
                                                              const std::optional<User> &currentUser) {
  UserProfileScreenArguments arguments;
  arguments.isOwnProfile = true;
  // An empty stored id counts as none and falls through to the current user.
  if (storedUserId && !storedUserId->isEmpty()) {
    arguments.userId = *storedUserId;
    return arguments;
  }
  if (currentUser) {
    arguments.user = *currentUser;
    return arguments;
  }
  return std::nullopt;
}

CompaniesListInputs companiesListInputsFor(const RouteState &state) {
  CompaniesListInputs inputs;
  if (!state.extraIsMap()) return inputs;
  const QVariantMap extra = state.extraMap();
  // A flag needs a real bool: the text "true" or the number 1 leaves it off, as does a missing
  // key.
  auto flag = [&extra](const char *key) {
    const QVariant value = extra.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
  };
  inputs.isCorrelationMode = flag("isCorrelationMode");
  inputs.isSearchSettingsMode = flag("isSearchSettingsMode");
  inputs.isSeasonalityMode = flag("isSeasonalityMode");
  return inputs;
}

CompaniesListInputs companiesTabInputs() {
  CompaniesListInputs inputs;
  inputs.title = QStringLiteral("Company Insights");
  return inputs;
}

HeatmapInputs heatmapInputsFor(const RouteState &state) {
  if (state.name == QLatin1String("heatmapStocks")) {
    const QString symbol = state.pathParameter(QStringLiteral("symbol"));
    return {symbol.isEmpty() ? QStringLiteral("AAPL") : symbol, QStringLiteral("equity")};
  }
  QString symbol;
  if (state.name == QLatin1String("heatmapCrypto")) {
    symbol = state.pathParameter(QStringLiteral("symbol"));
  } else if (state.extraIsMap()) {
    // A missing key gives an empty text, which the return below replaces with the default symbol.
    symbol = state.extraMap().value(QStringLiteral("symbol")).toString();
  }
  return {symbol.isEmpty() ? QStringLiteral("BTCUSDT") : symbol, QStringLiteral("crypto")};
}

}  // namespace tarvolo
