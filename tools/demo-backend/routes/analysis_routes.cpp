#include "demo_backend.h"
#include "generators/market_generators.h"
#include "route_registry.h"

#include <QDateTime>
#include <QTimeZone>

namespace tarvolo::demo {

namespace {

// The US cash session, 14:30 to 21:00 UTC on weekdays (holidays aside).
bool marketOpenNow() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int day = now.date().dayOfWeek();
  const int minutes = now.time().hour() * 60 + now.time().minute();
  return day <= 5 && minutes >= 14 * 60 + 30 && minutes < 21 * 60;
}

}  // namespace

// The analysis backend: a ticker's price-jump percentiles and Bollinger
// bands, no envelope.
TARVOLO_DEMO_ROUTES(analysis) {
  backend.analysisRoute(QStringLiteral("/get_company_data"), Method::Post, [&backend](const QHttpServerRequest &request) {
    Json body = DemoBackend::body(request);
    if (!body.is_object() || !body.contains("ticker") || !body["ticker"].is_string() ||
        body["ticker"].get<std::string>().empty()) {
      return DemoBackend::json(Json{{"detail", "\"ticker\" is required"}}, StatusCode::UnprocessableEntity);
    }
    const QString ticker = QString::fromStdString(body["ticker"].get<std::string>()).toUpper();
    // The percentile tables and bands of the generated record, in the shape
    // the analysis backend sends (its reader's keys).
    const MarketGenerator market(static_cast<std::uint32_t>(backend.seed()));
    Json data = market.volatilityDocument(ticker);
    data["is_market_open"] = marketOpenNow();
    return DemoBackend::json(data);
  });
}

}  // namespace tarvolo::demo
