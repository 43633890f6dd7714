#include "demo_backend.h"
#include "generators/market_generators.h"
#include "option_chain_generator.h"
#include "route_registry.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace tarvolo::demo {

namespace {

// The chain's size: weekly expirations for eight weeks, then every four weeks
// (about 30 to 170 days out), and enough strikes around the price for spreads
// of several widths.
constexpr int kChainRouteExpirations = 12;
constexpr int kChainRouteStrikes = 80;

bool chainRouteTickerValid(const QString &ticker) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9][A-Z0-9.\\-]{0,9}$"));
  return pattern.match(ticker).hasMatch();
}

// The chain without the greeks, as the backend answers without includeGreeks.
void chainRouteDropGreeks(Json &data) {
  for (auto &expiration : data.items()) {
    for (auto &side : expiration.value().items()) {
      for (auto &strike : side.value().items()) {
        for (Json &option : strike.value()) {
          for (const char *key : {"delta", "gamma", "theta", "vega", "rho"}) option.erase(key);
        }
      }
    }
  }
}

}  // namespace

// A company's option chain ("data": expiration -> side -> strike -> [option]),
// priced around the company's generated price, so the chain matches the
// company the app shows, at the company's own volatility level (15 % to 90 %). Expirations and time values count from the current
// time; the same seed and ticker draw the same volatilities and spreads.
TARVOLO_DEMO_ROUTES(options) {
  backend.route(QStringLiteral("/options/chains/:ticker"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                  const RouteArgs &args) {
    backend.requireUser(request);
    const QString ticker = args.value(QStringLiteral("ticker")).trimmed().toUpper();
    if (!chainRouteTickerValid(ticker)) {
      throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("No option chain for ") + ticker);
    }
    const MarketGenerator market(static_cast<std::uint32_t>(backend.seed()));
    ChainSpec setup;
    setup.ticker = ticker;
    setup.price = market.companyFor(ticker).currentPrice.value_or(100.0);
    setup.now = DateTime::now();
    const ChainShape shape = backend.options().chainProfile ? chainShape(*backend.options().chainProfile)
                                                             : ChainShape{kChainRouteExpirations, kChainRouteStrikes};
    setup.expirations = shape.expirations;
    setup.strikes = shape.strikes;
    // Each company trades at a volatility of its own, so a watchlist scan
    // meets calm and wild chains alike.
    setup.volatility = chainVolatilityLevel(ticker, backend.seed());
    setup.seed = backend.random("option-chain:" + ticker.toStdString())();
    Json data = generateOptionChain(setup);
    const QString greeks = QUrlQuery(request.url()).queryItemValue(QStringLiteral("includeGreeks"));
    if (greeks.compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0) chainRouteDropGreeks(data);
    return DemoBackend::ok(data);
  });
}

}  // namespace tarvolo::demo
