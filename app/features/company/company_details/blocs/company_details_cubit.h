#pragma once

#include "features/company/company_details/blocs/company_details_event.h"
#include "features/company/company_details/blocs/company_details_state.h"
#include "models/common/json.h"
#include "services/company/analysis_service.h"
#include "services/company/financial_service.h"
#include "services/market/market_data_service.h"
#include "services/market/market_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

class CompanyService;
class UserService;

// The state holder of one company details screen. `initialize` puts the
// given company into the state before it waits for anything, then reads the
// favourite flag from the user's watchlist, the live quote and the extended
// company record, and starts the background loads: two years of daily
// candles, a year of index candles, the fourteen historical lists (each
// failing to an empty list of its own), the (empty) averages step and the
// peers' latest figures.
//
// Every load takes a request ticket of its own lane: a newer run of the same
// load makes the older one's answer be dropped, and closing the holder drops
// everything still in flight.
class CompanyDetailsCubit : public SafeCubit<CompanyDetailsState> {
  Q_OBJECT
 public:
  // The request lanes of the loads.
  enum Lane { kInitialize = 0, kCandles, kMarketCandles, kHistorical, kAverages, kCompetitors, kFavorite, kProfile, kQuote, kDetails };

  // The shared services and the shared client.
  explicit CompanyDetailsCubit(QObject *parent = nullptr);
  CompanyDetailsCubit(CompanyService &companies, UserService &users, QObject *parent = nullptr);
  ~CompanyDetailsCubit() override;

  // The screen's one entry for its intents. Switching the tab and the
  // description toggle are done when the call returns; the favourite toggle
  // emits once the backend answered.
  void handleEvent(const CompanyDetailsEvent &event);

  // Completes after the extended record's step, without waiting for the
  // background loads it starts.
  QCoro::Task<> initialize(Company company);
  QCoro::Task<> loadCandles(QString ticker);
  QCoro::Task<> loadMarketCandles();
  QCoro::Task<> loadHistoricalData(QString ticker);
  QCoro::Task<> loadAverageData();
  QCoro::Task<> loadCompetitors(Company company);
  // Adds the company to the watchlist or removes it; a second toggle while
  // one is running does nothing.
  QCoro::Task<> toggleFavorite();

  // The company rebuilt from a live quote: identity and profile copied, the
  // quote's "price" as current price and mid, its change percent and volume,
  // `now` as the update time; every other field empty.
  static Company companyFromQuote(const Company &company, const MarketQuote &quote, const DateTime &now);
  // The text of a price as the state keeps it; empty when there is none.
  static QString priceText(const std::optional<double> &price);

  // The holder's own service objects. A running load keeps them alive (it
  // holds a copy of the pointer), so a request that answers after the holder
  // is gone never resumes into a destroyed service.
  struct Services {
    FinancialService financial;
    AnalysisService analysis;
    MarketService market;
    MarketDataService marketData;
  };

 private:
  CompanyService &companies_;
  UserService &users_;
  std::shared_ptr<Services> services_;
};

}  // namespace tarvolo
