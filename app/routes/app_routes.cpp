/*
 * Assembles the table that ties each path to the function that builds its screen. Calling it
 * creates no widget: the entries hold pointers to the route_pages functions, to be called later
 * with a RouteState and a parent. Top-level routes and the shell's branches are filled in
 * separately, then the shell, error and redirect functions are attached. Some route names and the
 * parameter names in the paths are read again by the page functions, so both sides have to change
 * together.
 */
#include "routes/app_routes.h"

#include "routes/route_pages.h"
#include "router/router_redirect.h"

namespace tarvolo {

namespace {

// The last member, the route's own redirect, stays empty here, so an entry that needs one is
// written out as a RouteDefinition instead. Name and path go through fromLatin1, which keeps them
// to Latin-1 literals.
RouteDefinition appRoute(const char *name, const char *path, RoutePageKind page, RoutePageBuilder builder) {
  return RouteDefinition{QString::fromLatin1(name), QString::fromLatin1(path), page, std::move(builder), {}};
}

}  // namespace

RouterConfiguration appRouterConfiguration() {
  using K = RoutePageKind;
  namespace p = route_pages;
  RouterConfiguration config;
  // A name after a colon must equal the key the page asks for: "/company/:ticker" is read with
  // pathParameter("ticker"). The two heatmap routes with a symbol share one builder and are told
  // apart by route name, so renaming "heatmapStocks" would send it down the crypto path. "options"
  // has no builder and only forwards to "/options-tab", a route of the portfolio branch below.
  config.routes = {
      appRoute("splash", "/", K::plain, &p::splash),
      appRoute("login", "/login", K::plain, &p::login),
      appRoute("loginVerification", "/login-verification", K::wrapped, &p::loginVerification),
      appRoute("onboarding", "/onboarding", K::plain, &p::onboarding),
      appRoute("settings", "/settings", K::plain, &p::settings),
      appRoute("findUsers", "/find-users", K::plain, &p::findUsers),
      appRoute("userProfile", "/user/:userId", K::wrapped, &p::userProfile),
      appRoute("tradeActorProfile", "/trade-actor-profile", K::wrapped, &p::tradeActorProfile),
      appRoute("majorShareholderProfile", "/major-shareholder-profile", K::wrapped, &p::majorShareholderProfile),
      appRoute("tradeDetails", "/trade/:tradeId", K::wrapped, &p::tradeDetails),
      appRoute("tradeDetailsWithArgs", "/trade-details", K::wrapped, &p::tradeDetailsWithArgs),
      appRoute("tradeEntry", "/trade-entry", K::wrapped, &p::tradeEntry),
      appRoute("companies", "/companies", K::wrapped, &p::companies),
      appRoute("companyDetails", "/company/:ticker", K::wrapped, &p::companyDetails),
      appRoute("etfExplorer", "/etfs", K::wrapped, &p::etfExplorer),
      appRoute("etfDetails", "/etf/:ticker", K::wrapped, &p::etfDetails),
      appRoute("portfolio", "/portfolio", K::wrapped, &p::portfolio),
      RouteDefinition{QStringLiteral("options"), QStringLiteral("/options"), K::plain, {},
                      [](const RouteState &) -> std::optional<QString> { return QStringLiteral("/options-tab"); }},
      appRoute("strategies", "/strategies", K::wrapped, &p::strategies),
      appRoute("strategyDetails", "/strategy/:strategyId", K::wrapped, &p::strategyDetails),
      appRoute("strategyFilterOptions", "/strategy-filter-options", K::wrapped, &p::strategyFilterOptions),
      appRoute("trades", "/trades", K::wrapped, &p::trades),
      appRoute("correlationResults", "/correlation-results", K::wrapped, &p::correlationResults),
      appRoute("seasonality", "/seasonality", K::wrapped, &p::seasonality),
      appRoute("chat", "/chat", K::wrapped, &p::chat),
      appRoute("searchResults", "/search-results", K::plain, &p::searchResults),
      appRoute("tradeLog", "/trade-log", K::wrapped, &p::tradeLog),
      appRoute("derivatives", "/derivatives", K::plain, &p::derivatives),
      appRoute("feed", "/feed", K::wrapped, &p::feed),
      appRoute("newPost", "/new-post", K::wrapped, &p::newPost),
      appRoute("toolsList", "/tools-list", K::wrapped, &p::toolsList),
      appRoute("recentTrades", "/recent-trades", K::wrapped, &p::recentTrades),
      appRoute("heatmap", "/heatmap", K::wrapped, &p::heatmap),
      appRoute("heatmapCrypto", "/heatmap/crypto/:symbol", K::plain, &p::heatmap),
      appRoute("heatmapStocks", "/heatmap/stocks/:symbol", K::plain, &p::heatmap),
  };
  // The portfolio branch holds two routes, so "/portfolio-tab" and "/options-tab" belong to the
  // same tab.
  config.branches = {
      {QStringLiteral("homeTab"), {appRoute("home", "/home", K::plain, &p::home)}},
      {QStringLiteral("companiesTab"), {appRoute("companiesTab", "/companies-tab", K::plain, &p::companiesTab)}},
      {QStringLiteral("portfolioTab"),
       {appRoute("portfolioTab", "/portfolio-tab", K::plain, &p::portfolioTab),
        appRoute("optionsTab", "/options-tab", K::plain, &p::optionsTab)}},
      {QStringLiteral("profileTab"), {appRoute("profile", "/profile", K::plain, &p::ownProfile)}},
  };
  config.shellBuilder = &p::container;
  config.errorBuilder = &p::error;
  config.redirect = &routerRedirect;
  config.redirectLimit = 5;
  return config;
}

}  // namespace tarvolo
