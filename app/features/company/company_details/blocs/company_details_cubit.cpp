#include "features/company/company_details/blocs/company_details_cubit.h"

#include "environment/environment.h"
#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/actors/congressional_trading_model.h"
#include "models/actors/dcf_analysis_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "models/company/income_statement_model.h"
#include "services/analytics/ticker_interest_tracker.h"
#include "services/company/company_service.h"
#include "services/user/user_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"

#include <QStringList>

#include <exception>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

Logger &detailsLog() { return Environment::instance().logger(); }

void detailsReport(const std::exception_ptr &error) {
  try {
    Environment::instance().captureException(error);
  } catch (...) {
    // Reporting must never fail a load.
  }
}

// One request of the historical step: its list, or an empty list and the
// error line when it fails.
template <class T>
QCoro::Task<std::vector<T>> detailsListOrEmpty(QCoro::Task<std::vector<T>> request, QString failureText) {
  try {
    co_return co_await std::move(request);
  } catch (...) {
    detailsLog().error(failureText, exceptionMessage(std::current_exception()));
    co_return std::vector<T>{};
  }
}

std::optional<double> detailsQuoteNumber(const Json &quote, const char *key) {
  if (!quote.is_object()) return std::nullopt;
  const auto it = quote.find(key);
  if (it == quote.end()) return std::nullopt;
  return BaseModel::parseDouble(*it);
}

constexpr int kDetailsCandleYears = 2;
constexpr int kDetailsPeerLimit = 5;
constexpr int kDetailsStatementLimit = 20;
constexpr int kDetailsEstimateLimit = 10;
constexpr int kDetailsTradingLimit = 100;

}  // namespace

CompanyDetailsCubit::CompanyDetailsCubit(QObject *parent)
    : CompanyDetailsCubit(CompanyService::instance(), UserService::instance(), parent) {}

CompanyDetailsCubit::CompanyDetailsCubit(CompanyService &companies, UserService &users, QObject *parent)
    : SafeCubit<CompanyDetailsState>(CompanyDetailsState{}, parent),
      companies_(companies),
      users_(users),
      services_(std::make_shared<Services>()) {}

CompanyDetailsCubit::~CompanyDetailsCubit() { closeNow(); }

QString CompanyDetailsCubit::priceText(const std::optional<double> &price) {
  return price ? QString::number(*price) : QString();
}

Company CompanyDetailsCubit::companyFromQuote(const Company &c, const Json &quote, const DateTime &now) {
  Company fresh = Company::create(c.id, c.ticker, c.name, c.createdAt, c.updatedAt);
  fresh.description = c.description;
  fresh.sector = c.sector;
  fresh.industry = c.industry;
  fresh.exchange = c.exchange;
  fresh.website = c.website;
  fresh.logoUrl = c.logoUrl;
  fresh.country = c.country;
  fresh.currency = c.currency;
  fresh.ipo = c.ipo;
  fresh.marketCap = c.marketCap;
  fresh.employees = c.employees;
  fresh.phone = c.phone;
  fresh.address = c.address;
  fresh.city = c.city;
  fresh.state = c.state;
  fresh.zip = c.zip;
  fresh.ceo = c.ceo;
  fresh.isActive = c.isActive;
  fresh.isSP500 = c.isSP500;
  fresh.isNasdaq100 = c.isNasdaq100;
  fresh.isDow30 = c.isDow30;
  fresh.currentPrice = detailsQuoteNumber(quote, "price");
  fresh.currentMid = fresh.currentPrice;
  fresh.changePercent = detailsQuoteNumber(quote, "changePercent");
  fresh.volume = detailsQuoteNumber(quote, "volume");
  fresh.lastUpdated = now;
  return fresh;
}

void CompanyDetailsCubit::handleEvent(const CompanyDetailsEvent &event) {
  if (const auto *tab = std::get_if<SwitchTabEvent>(&event)) {
    emit(state().copyWith({.currentTab = tab->tabIndex}));
  } else if (std::holds_alternative<ToggleDescriptionEvent>(event)) {
    emit(state().copyWith({.showFullDescription = !state().showFullDescription}));
  } else if (std::holds_alternative<ToggleFavoriteEvent>(event)) {
    fireAndForget(toggleFavorite());
  }
}

QCoro::Task<> CompanyDetailsCubit::initialize(Company company) {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kInitialize);
  const QString ticker = company.ticker;
  emit(state().copyWith({.company = company, .underlyingPrice = priceText(company.currentMid)}));
  Environment::instance().trackScreenOpen(
      QStringLiteral("Company Details"),
      Json{{"ticker", ticker.toStdString()}, {"matomoAction", ticker.toStdString()}});
  if (!ticker.isEmpty()) TickerInterestTracker().track(ticker, TickerInterestSource::fundamentals, QStringLiteral("company_details"));

  // The favourite flag. A profile that cannot be read leaves the flag false
  // and the other loads go on.
  bool favourite = false;
  try {
    const User profile = co_await users_.getProfile();
    favourite = profile.watchlist.contains(ticker);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading profile: "), exceptionMessage(error));
    detailsReport(error);
  }
  if (!ticket.isCurrent()) co_return;
  emit(state().copyWith({.isFavorite = favourite}));

  const std::shared_ptr<Services> services = services_;
  Company current = company;
  std::optional<Company> quoted;
  try {
    const std::optional<Json> quote = co_await services->market.getQuote(ticker);
    if (!ticket.isCurrent()) co_return;
    if (quote) {
      quoted = companyFromQuote(current, *quote, DateTime::now());
      current = *quoted;
      emit(state().copyWith({.company = current, .underlyingPrice = priceText(current.currentMid)}));
    }
  } catch (...) {
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading market quote: "), exceptionMessage(std::current_exception()));
  }

  try {
    CompanyWithMetadata extended = co_await companies_.getCompanyDetails(ticker);
    if (!ticket.isCurrent()) co_return;
    current = extended.company.mergeQuote(quoted ? &*quoted : nullptr);
    emit(state().copyWith({.company = current, .underlyingPrice = priceText(current.currentMid)}));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading extended company data: "), exceptionMessage(error));
    detailsReport(error);
  }
  if (!ticket.isCurrent()) co_return;

  fireAndForget(loadCandles(current.ticker));
  fireAndForget(loadMarketCandles());
  fireAndForget(loadHistoricalData(current.ticker));
  fireAndForget(loadAverageData());
  fireAndForget(loadCompetitors(current));
}

QCoro::Task<> CompanyDetailsCubit::loadCandles(QString ticker) {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kCandles);
  const std::shared_ptr<Services> services = services_;
  emit(state().copyWith({.isLoadingCandles = true}));
  try {
    std::vector<Candle> candles = co_await services->market.getTickerCandles(QStringLiteral("%1y").arg(kDetailsCandleYears), ticker);
    if (!ticket.isCurrent()) co_return;
    detailsLog().debug(QStringLiteral("Loaded %1 candles for %2 (2 years of data)").arg(candles.size()).arg(ticker));
    emit(state().copyWith({.candles = std::move(candles), .isLoadingCandles = false}));
  } catch (...) {
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading candles: "), exceptionMessage(std::current_exception()));
    emit(state().copyWith({.isLoadingCandles = false}));
  }
}

QCoro::Task<> CompanyDetailsCubit::loadMarketCandles() {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kMarketCandles);
  const std::shared_ptr<Services> services = services_;
  try {
    std::vector<Candle> candles = co_await services->market.getMarketCandles();
    if (!ticket.isCurrent()) co_return;
    emit(state().copyWith({.marketCandles = std::move(candles)}));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    detailsReport(error);
  }
}

QCoro::Task<> CompanyDetailsCubit::loadAverageData() {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kAverages);
  emit(state().copyWith({.isLoadingAverageData = true}));
  emit(state().copyWith({.isLoadingAverageData = false}));
  co_return;
}

QCoro::Task<> CompanyDetailsCubit::loadHistoricalData(QString ticker) {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kHistorical);
  const std::shared_ptr<Services> services = services_;
  emit(state().copyWith({.isLoadingHistoricalData = true}));
  try {
    FinancialService &financial = services->financial;
    AnalysisService &analysis = services->analysis;
    // Started together, awaited together.
    auto keyMetrics = detailsListOrEmpty(financial.getKeyMetrics(ticker, kDetailsStatementLimit), QStringLiteral("Error loading financial metrics: "));
    auto ratios = detailsListOrEmpty(financial.getFinancialRatios(ticker, kDetailsStatementLimit), QStringLiteral("Error loading financial ratios: "));
    auto balanceSheets = detailsListOrEmpty(financial.getBalanceSheets(ticker, kDetailsStatementLimit), QStringLiteral("Error loading balance sheets: "));
    auto incomeStatements =
        detailsListOrEmpty(financial.getIncomeStatements(ticker, kDetailsStatementLimit), QStringLiteral("Error loading income statements: "));
    auto cashFlows =
        detailsListOrEmpty(financial.getCashFlowStatements(ticker, kDetailsStatementLimit), QStringLiteral("Error loading cash flow statements: "));
    auto estimates = detailsListOrEmpty(analysis.getAnalystEstimates(ticker, kDetailsEstimateLimit), QStringLiteral("Error loading analyst estimates: "));
    auto coverage = detailsListOrEmpty(analysis.getAnalystCoverage(ticker, kDetailsStatementLimit), QStringLiteral("Error loading analyst coverage: "));
    auto dcf = detailsListOrEmpty(analysis.getDcfAnalyses(ticker), QStringLiteral("Error loading DCF analyses: "));
    auto insiders = detailsListOrEmpty(analysis.getInsiderTrading(ticker, kDetailsTradingLimit), QStringLiteral("Error loading insider trading: "));
    auto congress =
        detailsListOrEmpty(analysis.getCongressionalTrading(ticker, kDetailsTradingLimit), QStringLiteral("Error loading congressional trading: "));
    auto employees = detailsListOrEmpty(companies_.getEmployeeCounts(ticker), QStringLiteral("Error loading employee count: "));
    auto executives = detailsListOrEmpty(companies_.getExecutives(ticker), QStringLiteral("Error loading executives: "));
    auto compensation =
        detailsListOrEmpty(companies_.getExecutiveCompensation(ticker), QStringLiteral("Error loading executive compensation: "));
    auto earnings = detailsListOrEmpty(services->marketData.getEarnings(ticker), QStringLiteral("Error loading earnings schedule: "));

    CompanyHistoricalData data;
    data.keyMetrics = co_await std::move(keyMetrics);
    co_await std::move(ratios);
    data.balanceSheets = co_await std::move(balanceSheets);
    co_await std::move(incomeStatements);
    data.cashFlowStatements = co_await std::move(cashFlows);
    co_await std::move(estimates);
    co_await std::move(coverage);
    co_await std::move(dcf);
    co_await std::move(insiders);
    co_await std::move(congress);
    co_await std::move(employees);
    co_await std::move(executives);
    co_await std::move(compensation);
    std::vector<Earnings> reports = co_await std::move(earnings);
    if (!ticket.isCurrent()) co_return;
    emit(state().copyWith(
        {.earningsReports = std::move(reports), .historicalData = std::move(data), .isLoadingHistoricalData = false}));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading historical data: "), exceptionMessage(error));
    detailsLog().error(QStringLiteral("Stack trace: "), currentStackTrace());
    emit(state().copyWith({.isLoadingHistoricalData = false}));
  }
}

QCoro::Task<> CompanyDetailsCubit::loadCompetitors(Company company) {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kCompetitors);
  const std::shared_ptr<Services> services = services_;
  emit(state().copyWith({.isLoadingCompetitors = true}));
  try {
    const QStringList peers = co_await companies_.getPeers(company.ticker);
    if (!ticket.isCurrent()) co_return;
    if (peers.isEmpty()) {
      emit(state().copyWith({.isLoadingCompetitors = false}));
      co_return;
    }
    CompetitorFinancialsMap figures;
    for (const QString &peer : peers.mid(0, kDetailsPeerLimit)) {
      try {
        MetricsAndRatios both = co_await services->financial.getMetricsAndRatios(peer, 1);
        figures[peer] = CompetitorFinancials{std::move(both.metrics), std::move(both.ratios)};
      } catch (...) {
        detailsLog().warning(QStringLiteral("Failed to load competitor data for ") + peer, exceptionMessage(std::current_exception()));
      }
      if (!ticket.isCurrent()) co_return;
    }
    emit(state().copyWith(
        {.industryCompetitors = std::move(figures), .sectorCompetitors = CompetitorFinancialsMap{}, .isLoadingCompetitors = false}));
  } catch (...) {
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error loading competitors: "), exceptionMessage(std::current_exception()));
    emit(state().copyWith({.isLoadingCompetitors = false}));
  }
}

QCoro::Task<> CompanyDetailsCubit::toggleFavorite() {
  if (isClosed() || !state().company || isRequestRunning(kFavorite)) co_return;
  RequestTicket ticket = startRequest(kFavorite);
  const Company company = *state().company;
  const bool adding = !state().isFavorite;
  try {
    if (adding) {
      co_await users_.addToWatchlist(company.ticker);
      co_await companies_.addCompany(company.ticker);
    } else {
      co_await users_.removeFromWatchlist(company.ticker);
    }
    if (!ticket.isCurrent()) co_return;
    emit(state().copyWith({.isFavorite = adding}));
    Environment::instance().trackEvent(
        adding ? QStringLiteral("Company Added to Favorites") : QStringLiteral("Company Removed from Favorites"),
        Json{{"ticker", company.ticker.toStdString()}, {"company_name", company.name.toStdString()}});
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    detailsLog().error(QStringLiteral("Error toggling favorite: "), exceptionMessage(error));
    detailsReport(error);
  }
}

}  // namespace tarvolo
