#include "demo_backend.h"
#include "route_registry.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace tarvolo::demo {

namespace {

// A percentile table {"5": jump, "10": ..., "95": ...} growing with the
// percentile; `scale` is the typical move of the window.
Json jumpTable(std::mt19937_64 &random, double scale) {
  std::uniform_real_distribution<double> jitter(0.9, 1.1);
  Json table = Json::object();
  double value = 0.0;
  for (int p = 5; p <= 95; p += 5) {
    value += scale * (0.2 + 0.8 * p / 100.0) * jitter(random) / 10.0;
    table[std::to_string(p)] = std::round(value * 10000.0) / 10000.0;
  }
  return table;
}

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
    const std::string ticker = QString::fromStdString(body["ticker"].get<std::string>()).toUpper().toStdString();
    auto random = backend.random("analysis:" + ticker);
    const double volatility = std::uniform_real_distribution<double>(0.6, 2.2)(random);
    const double price = std::round(std::uniform_real_distribution<double>(15.0, 600.0)(random) * 100.0) / 100.0;

    Json percentiles = Json::object();
    percentiles["price_jumps_50_positive"] = jumpTable(random, 0.10 * volatility);
    percentiles["price_jumps_50_negative"] = jumpTable(random, 0.09 * volatility);
    percentiles["price_jumps_100_positive"] = jumpTable(random, 0.15 * volatility);
    percentiles["price_jumps_100_negative"] = jumpTable(random, 0.13 * volatility);
    percentiles["bb_50"] = jumpTable(random, 0.08 * volatility);
    percentiles["bb_100"] = jumpTable(random, 0.11 * volatility);

    Json bands = Json::array();
    double middle = price;
    std::normal_distribution<double> drift(0.0, 0.01 * volatility);
    for (int i = 0; i < 3; ++i) {
      middle *= 1.0 + drift(random);
      const double width = middle * 0.04 * volatility;
      const auto cents = [](double v) { return std::round(v * 100.0) / 100.0; };
      bands.push_back(Json{{"upper", cents(middle + width)}, {"middle", cents(middle)}, {"lower", cents(middle - width)}});
    }

    Json data = Json::object();
    data["ticker"] = ticker;
    data["percentiles"] = percentiles;
    data["bb"] = bands;
    data["is_market_open"] = marketOpenNow();
    return DemoBackend::json(data);
  });
}

}  // namespace tarvolo::demo
