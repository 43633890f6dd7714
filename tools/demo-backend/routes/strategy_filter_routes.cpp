#include "demo_backend.h"
#include "route_registry.h"

#include "models/options/strategy_filter_option_model.h"
#include "strategies/strategy.h"

#include <map>

namespace tarvolo::demo {

namespace {

// The users' saved per-strategy filters: user id -> strategy id -> record.
struct DemoStrategyFilters {
  std::map<QString, std::map<QString, StrategyFilterOption>> saved;

  // The user's record of a strategy: the saved one, else the scan's defaults.
  StrategyFilterOption of(const QString &user, const QString &strategyId) const {
    if (auto u = saved.find(user); u != saved.end()) {
      if (auto s = u->second.find(strategyId); s != u->second.end()) return s->second;
    }
    StrategyFilterOption option = StrategyFilterOption::searchDefaults(strategyId);
    option.id = QStringLiteral("sf-") + user + QLatin1Char('-') + strategyId;
    option.strategyId = strategyId;
    option.userId = user;
    option.isDefault = false;
    return option;
  }
};

// One element of the filter list, readable both as the saved strategy filter
// (id, userId, strategyType, enabled) and as the filter options record.
Json strategyFilterDocument(const StrategyFilterOption &option) {
  Json json = option.toJson();
  json["strategyType"] = option.strategyId.toStdString();
  json["userId"] = option.userId.value_or(QString()).toStdString();
  json["enabled"] = option.isActive;
  return json;
}

}  // namespace

// The user's saved per-strategy filters: every searchable strategy, enabled
// until the user saves it switched off, with the scan's default thresholds
// until the user saves others.
TARVOLO_DEMO_ROUTES(strategy_filters) {
  backend.route(QStringLiteral("/trading/strategy-filters"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const DemoStrategyFilters &filters = backend.state<DemoStrategyFilters>();
    Json list = Json::array();
    for (const std::unique_ptr<Strategy> &strategy : Strategy::all()) list.push_back(strategyFilterDocument(filters.of(user, *strategy->id)));
    return DemoBackend::ok(list);
  });
  backend.route(QStringLiteral("/trading/strategy-filters/:strategyId"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  const QString id = args.value(QStringLiteral("strategyId"));
                  return DemoBackend::ok(strategyFilterDocument(backend.state<DemoStrategyFilters>().of(user, id)));
                });
  backend.route(QStringLiteral("/trading/strategy-filters/:strategyId"), Method::Put,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  const QString id = args.value(QStringLiteral("strategyId"));
                  const Json body = DemoBackend::body(request);
                  if (!body.is_object()) {
                    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Request body must be a JSON object"));
                  }
                  DemoStrategyFilters &filters = backend.state<DemoStrategyFilters>();
                  Json merged = strategyFilterDocument(filters.of(user, id));
                  for (const auto &[key, value] : body.items()) {
                    if (key != "id" && key != "userId" && key != "strategyType" && key != "strategyId") merged[key] = value;
                  }
                  if (body.contains("enabled") && body["enabled"].is_boolean()) merged["isActive"] = body["enabled"];
                  StrategyFilterOption saved;
                  try {
                    saved = StrategyFilterOption::fromJson(merged);
                  } catch (const std::exception &e) {
                    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QString::fromUtf8(e.what()));
                  }
                  saved.updatedAt = DateTime::now();
                  filters.saved[user][id] = saved;
                  return DemoBackend::ok(Json{{"data", strategyFilterDocument(saved)}});
                });
}

}  // namespace tarvolo::demo
