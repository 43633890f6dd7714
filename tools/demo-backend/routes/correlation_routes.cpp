/*
 * Answers a pattern search between two tickers over generated daily candles. The handler checks
 * the body, builds one candle history per ticker and passes both to correlationMatches with the
 * window length, the strategy and the number of matches wanted. Missing or mistyped members are
 * answered directly with a 422 and a "detail" text, not with a thrown DemoError.
 */
#include "demo_backend.h"
#include "generators/correlation_generator.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QDateTime>

namespace tarvolo::demo {

namespace {

// The generated history the search runs on: ten years of trading days.
constexpr int kSearchCandles = 2520;

// How many matches to ask for. Names not listed here get 4, and so does "close_spearman", the
// handler's default.
int matchesFor(const QString &strategy) {
  if (strategy == QLatin1String("close_default")) return 3;
  if (strategy == QLatin1String("close_ma_rsi_volume_spearman")) return 6;
  if (strategy == QLatin1String("all_spearman")) return 8;
  return 4;
}

// An unlisted ticker does not fail: a company is generated for it, and 100.0 stands in if that
// company has no price.
std::vector<Candle> searchCandles(const CompanyUniverse &universe, const QString &ticker) {
  const Company *listed = universe.find(ticker);
  const Company company = listed ? *listed : universe.market().companyFor(ticker);
  // The time of day is dropped, so searches on the same UTC day pass the same date to the
  // generator.
  const QDate today = QDateTime::currentDateTimeUtc().date();
  return universe.market().dailyCandles(ticker, kSearchCandles, DateTime::utc(today.year(), today.month(), today.day()),
                                        company.currentPrice.value_or(100.0));
}

// Absent, non-text and blank members all come back empty, so the caller needs a single isEmpty
// check. " abc " becomes "ABC".
QString textMember(const Json &body, const char *key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>()).trimmed().toUpper();
}

}  // namespace

// The AI backend's pattern search (no envelope): {"data": {"betas": [...]}}.
TARVOLO_DEMO_ROUTES(correlation) {
  backend.rawRoute(QString::fromLatin1(DemoBackend::kAiPrefix) + QStringLiteral("/correlation"), Method::Post,
                   [&backend](const QHttpServerRequest &request) {
                     const Json body = DemoBackend::body(request);
                     const QString ticker = body.is_object() ? textMember(body, "ticker") : QString();
                     const QString second = body.is_object() ? textMember(body, "second_ticker") : QString();
                     const auto timeframe = body.is_object() ? body.find("timeframe") : body.end();
                     // The end test must come before the type test, which reads the iterator. A
                     // timeframe of 30.5 or "30" is refused, as only JSON integers pass.
                     if (ticker.isEmpty() || second.isEmpty() || timeframe == body.end() || !timeframe->is_number_integer()) {
                       return DemoBackend::json(Json{{"detail", "\"ticker\", \"second_ticker\" and \"timeframe\" are required"}},
                                                StatusCode::UnprocessableEntity);
                     }
                     // Out-of-range windows are adjusted, not refused: 5 becomes 10 and 400
                     // becomes 250.
                     const int frame = std::clamp(timeframe->get<int>(), 10, 250);
                     const auto strategyIt = body.find("correlation_strategy");
                     // Only a missing or non-text strategy takes the default; an unknown name is
                     // passed on unchanged.
                     const QString strategy = strategyIt != body.end() && strategyIt->is_string()
                                                  ? QString::fromStdString(strategyIt->get<std::string>())
                                                  : QStringLiteral("close_spearman");
                     const CompanyUniverse &universe = companyUniverse(backend);
                     const Json betas = correlationMatches(ticker, searchCandles(universe, ticker), second,
                                                           searchCandles(universe, second), frame, strategy,
                                                           matchesFor(strategy));
                     return DemoBackend::json(Json{{"data", Json{{"betas", betas}}}});
                   });
}

}  // namespace tarvolo::demo
