/*
 * Carries out the backend calls and usage events for the trade entry page. Deleting goes through
 * the trading service and then announces a list update, while loading looks a company up by ticker
 * and turns a missing result into an exception. Neither call catches failures, so they reach
 * whoever awaits the task.
 */
#include "features/trading/trade_entry/services/trade_entry_details_service.h"

#include "environment/environment.h"
#include "services/company/company_service.h"
#include "utils/formatting/number_format.h"

#include <stdexcept>

namespace tarvolo {

namespace {

void trackEntryEvent(const char *name, const char *screen) {
  Environment::instance().trackEvent(QString::fromLatin1(name), Json{{"screen", screen}, {"matomoName", name}, {"matomoAction", ""}});
}

}  // namespace

// The company service is held by plain pointer and not owned, so it has to outlive this object.
TradeEntryDetailsService::TradeEntryDetailsService() : companies_(&CompanyService::instance()) {}

QCoro::Task<> TradeEntryDetailsService::deleteTrade(Trade trade) {
  co_await trading_.deleteTrade(trade.id);
  // Reached only when the awaited delete succeeds; a failure leaves the coroutine first, so lists
  // are not told to refresh for a trade that still exists.
  Environment::instance().events().add({{QStringLiteral("type"), QStringLiteral("update_list")}});
}

QCoro::Task<Company> TradeEntryDetailsService::loadCompanyData(QString ticker) {
  Logger &log = Environment::instance().logger();
  log.debug(QStringLiteral(" ::: LOAD COMPANY DATA V2"));
  std::optional<Company> company = co_await companies_->getCompanyByTicker(ticker);
  // Throwing gives a missing company the same path as a failed request, so callers need one
  // failure handler and always receive a real Company.
  if (!company) throw std::runtime_error(("Company not found for ticker: " + ticker).toStdString());
  log.debug(company->currentPrice ? QStringLiteral("Company price: ") + formatFixed(*company->currentPrice, 2)
                                  : QStringLiteral("No price available"));
  co_return *company;
}

void TradeEntryDetailsService::trackScreenOpen() {
  // The analytics name is the trade details' one, not the screen's.
  Environment::instance().trackScreenOpen(QStringLiteral("Trade Entry Details V2"),
                                          Json{{"matomoName", "Trade Details V2"}, {"matomoAction", ""}},
                                          Environment::ScreenOpenProperties::exactly);
}
void TradeEntryDetailsService::trackDeleteTapped() { trackEntryEvent("Trade: Delete Tapped", "Trade Details V2"); }
void TradeEntryDetailsService::trackDeleteDone() { trackEntryEvent("Trade: Delete Done", "Trade Details V2"); }
void TradeEntryDetailsService::trackCloseTapped() { trackEntryEvent("Trade: Close Tapped", "Trade Details V2"); }

}  // namespace tarvolo
