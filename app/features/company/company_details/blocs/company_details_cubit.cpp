/*
 * Fills the details state in steps and passes each change on by emitting a changed copy of it.
 * Each backend load follows one pattern: a start callable makes the request, an apply callback
 * stores the answer, a failure callback settles the state, and loadOn runs them on a lane.
 * initialize awaits the profile, the quote and the extended record in turn, because the record is
 * merged with the quote, and then starts the remaining loads without waiting. The start callables
 * capture service pointers and plain values, not the cubit, so a request does not depend on the
 * cubit's own members.
 */
#include "features/company/company_details/blocs/company_details_cubit.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"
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

#include <QStringList>

#include <exception>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

Logger &detailsLog() { return Environment::instance().logger(); }

// One request of the historical step: its list, or an empty list and the
// error line when it fails.
template <class T>
QCoro::Task<std::vector<T>> detailsListOrEmpty(QCoro::Task<std::vector<T>> request, QString failureText) {
  // The try block has to surround the co_await, since a failed request throws there and not where
  // it was created.
  try {
    co_return co_await std::move(request);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // A cancelled request also ends as an empty list, but without an error line, since nothing
    // went wrong with the data.
    if (!load_detail::isCancellation(failure)) detailsLog().error(failureText, exceptionMessage(failure));
    co_return std::vector<T>{};
  }
}

// The watchlist write of the favourite toggle (an added company is also
// added to the companies the backend follows).
QCoro::Task<> writeFavorite(UserService *users, CompanyService *companies, bool adding, QString ticker) {
  // The steps run in order: if the watchlist write throws, addCompany is not called and the
  // exception reaches the caller. Removing touches the watchlist alone.
  if (adding) {
    co_await users->addToWatchlist(ticker);
    co_await companies->addCompany(ticker);
  } else {
    co_await users->removeFromWatchlist(ticker);
  }
}

// Becomes the range text of the candle request, "2y" for the value 2.
constexpr int kDetailsCandleYears = 2;
// Also bounds how many peer requests run at once, as each peer kept gets one request.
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
      services_(std::make_shared<Services>()) {
  // The page and its tabs ask the same company endpoints within seconds.
  services_->financial.keepAnswersFor(kTickerDataFreshness);
  services_->marketData.keepAnswersFor(kTickerDataFreshness);
  // companies_ is a reference, so this setting lands on the caller's service, which is the shared
  // instance when the default constructor is used, and not on a copy owned by this cubit.
  companies_.keepAnswersFor(kTickerDataFreshness);
}

// Closing happens here, while this class's members still exist; by the time the base destructor
// runs they are already destroyed.
CompanyDetailsCubit::~CompanyDetailsCubit() { closeNow(); }

// QString::number keeps six significant digits by default: 189.123456 becomes "189.123", and
// values from a million upwards switch to exponent form.
QString CompanyDetailsCubit::priceText(const std::optional<double> &price) {
  return price ? QString::number(*price) : QString();
}

// Starts from a new record and copies field by field, so a field not listed here does not carry
// over from `c`. A profile field added to Company needs its own line here, or it disappears from
// the state once a quote arrives.
Company CompanyDetailsCubit::companyFromQuote(const Company &c, const MarketQuote &quote, const DateTime &now) {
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
  fresh.currentPrice = quote.price;
  fresh.currentMid = fresh.currentPrice;
  fresh.changePercent = quote.changePercent;
  fresh.volume = quote.volume;
  fresh.lastUpdated = now;
  return fresh;
}

// The branches are tested one by one with no final else, so a new alternative in the event variant
// is silently ignored until it gets a branch here.
void CompanyDetailsCubit::handleEvent(const CompanyDetailsEvent &event) {
  if (const auto *tab = std::get_if<SwitchTabEvent>(&event)) {
    emit(state().copyWith({.currentTab = tab->tabIndex}));
  } else if (std::holds_alternative<ToggleDescriptionEvent>(event)) {
    emit(state().copyWith({.showFullDescription = !state().showFullDescription}));
  } else if (std::holds_alternative<ToggleFavoriteEvent>(event)) {
    // The call returns before the write is finished; toggleFavorite itself handles the outcome and
    // refuses overlapping runs.
    fireAndForget(toggleFavorite());
  }
}

QCoro::Task<> CompanyDetailsCubit::initialize(Company company) {
  if (isClosed()) co_return;
  // Held for the whole run and checked after each awaited step. A newer initialize makes it
  // outdated, and the older run then stops instead of carrying on with its own company.
  RequestTicket ticket = startRequest(kInitialize);
  const QString ticker = company.ticker;
  emit(state().copyWith({.company = company, .underlyingPrice = priceText(company.currentMid)}));
  Environment::instance().trackScreenOpen(
      QStringLiteral("Company Details"),
      Json{{"ticker", ticker.toStdString()}, {"matomoAction", ticker.toStdString()}});
  // An empty ticker still counts as a screen open above, but there is no company to record
  // interest for.
  if (!ticker.isEmpty()) TickerInterestTracker().track(ticker, TickerInterestSource::fundamentals, QStringLiteral("company_details"));

  // The favourite flag. A profile that cannot be read leaves the flag false
  // and the other loads go on.
  {
    UserService *users = &users_;
    auto start = [users] { return users->getProfile(); };
    // The flag is looked up by the ticker of the company passed in, not by that of the extended
    // record, which arrives later.
    auto apply = [this, ticker](User profile) { emit(state().copyWith({.isFavorite = profile.watchlist.contains(ticker)})); };
    auto notFavourite = [this](const LoadError &) { emit(state().copyWith({.isFavorite = false})); };
    const LoadFailure how(QStringLiteral("Error loading profile: "));
    co_await loadOn(kProfile, start, apply, notFavourite, how);
    // loadOn returns here even if this run was superseded or the cubit closed meanwhile, so each
    // step needs this check before the next one starts.
    if (!ticket.isCurrent()) co_return;
  }

  const std::shared_ptr<Services> services = services_;
  // `current` is the newest version of the company and is replaced by each step that succeeds;
  // `quoted` keeps the quote's version apart, because the extended record still needs it after
  // `current` has moved on.
  Company current = company;
  std::optional<Company> quoted;
  {
    auto start = [services, ticker] { return services->market.getQuote(ticker); };
    // The references to `current` and `quoted` are valid because both live in this coroutine's
    // frame and loadOn is awaited before they go out of scope. Running this load without awaiting
    // it would leave them dangling.
    auto apply = [this, &current, &quoted](std::optional<MarketQuote> quote) {
      // An answer without a quote is not an error: the company stays as it was, and `quoted` stays
      // empty for the merge below.
      if (!quote) return;
      quoted = companyFromQuote(current, *quote, DateTime::now());
      current = *quoted;
      emit(state().copyWith({.company = current, .underlyingPrice = priceText(current.currentMid)}));
    };
    auto keepRecord = [](const LoadError &) {};
    LoadFailure how(QStringLiteral("Error loading market quote: "));
    how.report = false;  // the record still shows, without a live price
    co_await loadOn(kQuote, start, apply, keepRecord, how);
    if (!ticket.isCurrent()) co_return;
  }
  {
    CompanyService *companies = &companies_;
    auto start = [companies, ticker] { return companies->getCompanyDetails(ticker); };
    auto apply = [this, &current, &quoted](CompanyWithMetadata extended) {
      // The extended record replaces `current` as a whole, so the quote has to be handed over for
      // merging. The pointer is null when the quote step failed or had no answer.
      current = extended.company.mergeQuote(quoted ? &*quoted : nullptr);
      emit(state().copyWith({.company = current, .underlyingPrice = priceText(current.currentMid)}));
    };
    auto keepRecord = [](const LoadError &) {};
    const LoadFailure how(QStringLiteral("Error loading extended company data: "));
    co_await loadOn(kDetails, start, apply, keepRecord, how);
    if (!ticket.isCurrent()) co_return;
  }

  // These loads start only now so that they use the ticker of the final record. Each one raises
  // its own loading flag where it has one and reports its own failure, so one failing does not
  // stop the others.
  fireAndForget(loadCandles(current.ticker));
  fireAndForget(loadMarketCandles());
  fireAndForget(loadHistoricalData(current.ticker));
  fireAndForget(loadAverageData());
  fireAndForget(loadCompetitors(current));
}

// The ticker is taken by value because the coroutine outlives its caller: initialize starts it
// without waiting, and the company it read the ticker from is gone once initialize returns.
QCoro::Task<> CompanyDetailsCubit::loadCandles(QString ticker) {
  if (isClosed()) co_return;
  const std::shared_ptr<Services> services = services_;
  emit(state().copyWith({.isLoadingCandles = true}));
  auto start = [services, ticker] { return services->market.getTickerCandles(QStringLiteral("%1y").arg(kDetailsCandleYears), ticker); };
  // The candles and the lowered flag travel in one emit, so listeners do not see new candles still
  // marked as loading.
  auto apply = [this](std::vector<Candle> candles) { emit(state().copyWith({.candles = std::move(candles), .isLoadingCandles = false})); };
  // Only the flag changes, so candles from an earlier successful load stay in the state.
  auto failed = [this](const LoadError &) { emit(state().copyWith({.isLoadingCandles = false})); };
  LoadFailure how(QStringLiteral("Error loading candles: "));
  how.report = false;  // the chart shows its empty look
  co_await loadOn(kCandles, start, apply, failed, how);
}

QCoro::Task<> CompanyDetailsCubit::loadMarketCandles() {
  if (isClosed()) co_return;
  const std::shared_ptr<Services> services = services_;
  // No loading flag is raised for this one; until it succeeds, the state keeps the market candles
  // it had.
  auto start = [services] { return services->market.getMarketCandles(); };
  auto apply = [this](std::vector<Candle> candles) { emit(state().copyWith({.marketCandles = std::move(candles)})); };
  auto failed = [](const LoadError &) {};
  LoadFailure how(QStringLiteral("Error loading market candles: "));
  how.log = false;  // the comparison is optional: reported, not logged
  co_await loadOn(kMarketCandles, start, apply, failed, how);
}

QCoro::Task<> CompanyDetailsCubit::loadAverageData() {
  if (isClosed()) co_return;
  RequestTicket ticket = startRequest(kAverages);
  emit(state().copyWith({.isLoadingAverageData = true}));
  emit(state().copyWith({.isLoadingAverageData = false}));
  co_return;
}

namespace {

// Groups what one historical load delivers, because its results go into two separate state fields
// but are to be applied in a single emit.
struct DetailsHistory {
  CompanyHistoricalData data;
  std::vector<Earnings> earnings;
};

// The fourteen lists, started together and awaited together; each that
// fails is an empty list with its own error line.
QCoro::Task<DetailsHistory> fetchDetailsHistory(std::shared_ptr<CompanyDetailsCubit::Services> services, CompanyService *companies,
                                                QString ticker) {
  // These references point into the object held by the `services` parameter. As that is a by-value
  // shared pointer in the coroutine frame, the services outlive every request started below.
  FinancialService &financial = services->financial;
  AnalysisService &analysis = services->analysis;
  auto keyMetrics = detailsListOrEmpty(financial.getKeyMetrics(ticker, kDetailsStatementLimit), QStringLiteral("Error loading financial metrics: "));
  auto ratios = detailsListOrEmpty(financial.getFinancialRatios(ticker, kDetailsStatementLimit), QStringLiteral("Error loading financial ratios: "));
  // The annual statements the Balance Sheet and Cash Flow tabs show (and
  // the footer dates): asked once, handed to those tabs.
  BalanceSheetService sheets(financial);
  // Both helper services are locals of this frame, so they must not be left behind by a running
  // request. They are not, since each task is awaited before the function returns.
  CashFlowService cashFlowStatements(financial);
  auto balanceSheets = detailsListOrEmpty(sheets.getHistoricalAnnualBalanceSheets(ticker), QStringLiteral("Error loading balance sheets: "));
  auto incomeStatements =
      detailsListOrEmpty(financial.getIncomeStatements(ticker, kDetailsStatementLimit), QStringLiteral("Error loading income statements: "));
  auto cashFlows =
      detailsListOrEmpty(cashFlowStatements.getHistoricalAnnualCashFlowStatements(ticker), QStringLiteral("Error loading cash flow statements: "));
  auto estimates = detailsListOrEmpty(analysis.getAnalystEstimates(ticker, kDetailsEstimateLimit), QStringLiteral("Error loading analyst estimates: "));
  auto coverage = detailsListOrEmpty(analysis.getAnalystCoverage(ticker, kDetailsStatementLimit), QStringLiteral("Error loading analyst coverage: "));
  auto dcf = detailsListOrEmpty(analysis.getDcfAnalyses(ticker), QStringLiteral("Error loading DCF analyses: "));
  auto insiders = detailsListOrEmpty(analysis.getInsiderTrading(ticker, kDetailsTradingLimit), QStringLiteral("Error loading insider trading: "));
  auto congress =
      detailsListOrEmpty(analysis.getCongressionalTrading(ticker, kDetailsTradingLimit), QStringLiteral("Error loading congressional trading: "));
  auto employees = detailsListOrEmpty(companies->getEmployeeCounts(ticker), QStringLiteral("Error loading employee count: "));
  auto executives = detailsListOrEmpty(companies->getExecutives(ticker), QStringLiteral("Error loading executives: "));
  auto compensation =
      detailsListOrEmpty(companies->getExecutiveCompensation(ticker), QStringLiteral("Error loading executive compensation: "));
  auto earnings = detailsListOrEmpty(services->marketData.getEarnings(ticker), QStringLiteral("Error loading earnings schedule: "));

  // A QCoro task runs as soon as it is created, so all the requests are already under way here.
  // Awaiting them one after another therefore takes about as long as the slowest one, not the sum
  // of all.
  DetailsHistory out;
  out.data.keyMetrics = co_await std::move(keyMetrics);
  // Lists that are not stored are awaited too, so no request is still using this frame's helpers
  // or the services when the result is returned.
  co_await std::move(ratios);
  out.data.balanceSheets = co_await std::move(balanceSheets);
  co_await std::move(incomeStatements);
  out.data.cashFlowStatements = co_await std::move(cashFlows);
  co_await std::move(estimates);
  co_await std::move(coverage);
  co_await std::move(dcf);
  co_await std::move(insiders);
  co_await std::move(congress);
  co_await std::move(employees);
  co_await std::move(executives);
  co_await std::move(compensation);
  out.earnings = co_await std::move(earnings);
  co_return out;
}

// The peers' latest key metrics and ratios, all asked at once; a peer whose
// figures fail is left out with a warning.
QCoro::Task<std::optional<CompetitorFinancials>> peerFigures(std::shared_ptr<CompanyDetailsCubit::Services> services, QString peer) {
  std::exception_ptr failure;
  try {
    // The limit of 1 asks for a single period per peer.
    MetricsAndRatios both = co_await services->financial.getMetricsAndRatios(peer, 1);
    co_return CompetitorFinancials{std::move(both.metrics), std::move(both.ratios)};
  } catch (...) {
    failure = std::current_exception();
  }
  // The peer is dropped in both cases; a cancellation just does so without a warning.
  if (!load_detail::isCancellation(failure))
    detailsLog().warning(QStringLiteral("Failed to load competitor data for ") + peer, exceptionMessage(failure));
  co_return std::nullopt;
}

QCoro::Task<CompetitorFinancialsMap> fetchPeerFigures(std::shared_ptr<CompanyDetailsCubit::Services> services, CompanyService *companies,
                                                      QString ticker) {
  // A failure here is not caught, so it fails the whole competitors load, whereas a failure of a
  // single peer below costs only that peer.
  const QStringList peers = co_await companies->getPeers(ticker);
  CompetitorFinancialsMap figures;
  std::vector<std::pair<QString, QCoro::Task<std::optional<CompetitorFinancials>>>> requests;
  // mid() copes with a shorter list: three peers give three requests, eight give five. The
  // requests start while the vector is being filled, not in the loop that awaits them.
  for (const QString &peer : peers.mid(0, kDetailsPeerLimit)) requests.emplace_back(peer, peerFigures(services, peer));
  for (auto &request : requests) {
    std::optional<CompetitorFinancials> one = co_await std::move(request.second);
    // The map is ordered by ticker, not by the order of the peer list, and a ticker listed twice
    // keeps the later figures.
    if (one) figures[request.first] = std::move(*one);
  }
  co_return figures;
}

}  // namespace

QCoro::Task<> CompanyDetailsCubit::loadHistoricalData(QString ticker) {
  if (isClosed()) co_return;
  const std::shared_ptr<Services> services = services_;
  CompanyService *companies = &companies_;
  emit(state().copyWith({.isLoadingHistoricalData = true}));
  auto start = [services, companies, ticker] { return fetchDetailsHistory(services, companies, ticker); };
  auto apply = [this](DetailsHistory history) {
    emit(state().copyWith(
        {.earningsReports = std::move(history.earnings), .historicalData = std::move(history.data), .isLoadingHistoricalData = false}));
  };
  // Reached only when the load as a whole fails; a single failing list has already been turned
  // into an empty one and still goes through `apply`.
  auto failed = [this](const LoadError &) { emit(state().copyWith({.isLoadingHistoricalData = false})); };
  LoadFailure how(QStringLiteral("Error loading historical data: "));
  how.report = false;
  co_await loadOn(kHistorical, start, apply, failed, how);
}

QCoro::Task<> CompanyDetailsCubit::loadCompetitors(Company company) {
  if (isClosed()) co_return;
  const std::shared_ptr<Services> services = services_;
  CompanyService *companies = &companies_;
  emit(state().copyWith({.isLoadingCompetitors = true}));
  auto start = [services, companies, ticker = company.ticker] { return fetchPeerFigures(services, companies, ticker); };
  auto apply = [this](CompetitorFinancialsMap figures) {
    // The sector map is passed as an explicit empty map, because copyWith treats an absent field
    // as "keep" and would leave earlier sector figures in place.
    emit(state().copyWith(
        {.industryCompetitors = std::move(figures), .sectorCompetitors = CompetitorFinancialsMap{}, .isLoadingCompetitors = false}));
  };
  // Earlier competitor figures stay in the state; only the flag is lowered.
  auto failed = [this](const LoadError &) { emit(state().copyWith({.isLoadingCompetitors = false})); };
  LoadFailure how(QStringLiteral("Error loading competitors: "));
  how.report = false;
  co_await loadOn(kCompetitors, start, apply, failed, how);
}

QCoro::Task<> CompanyDetailsCubit::toggleFavorite() {
  // Without a company there is no ticker to write, and the running check keeps an add and a remove
  // for the same ticker from overlapping.
  if (isClosed() || !state().company || isRequestRunning(kFavorite)) co_return;
  // Copied out of the state, which may hold another version of the company by the time the write
  // completes.
  const Company company = *state().company;
  // The direction is fixed before the write. `apply` stores this value instead of flipping the
  // flag again, so the state matches what was sent even if the flag changed in between.
  const bool adding = !state().isFavorite;
  UserService *users = &users_;
  CompanyService *companies = &companies_;
  auto start = runsToTheEnd([users, companies, adding, ticker = company.ticker] { return writeFavorite(users, companies, adding, ticker); });
  auto apply = [this, adding, company] {
    // The flag and the analytics event wait for the write to succeed; on failure the old flag
    // simply stays.
    emit(state().copyWith({.isFavorite = adding}));
    Environment::instance().trackEvent(
        adding ? QStringLiteral("Company Added to Favorites") : QStringLiteral("Company Removed from Favorites"),
        Json{{"ticker", company.ticker.toStdString()}, {"company_name", company.name.toStdString()}});
  };
  auto keepLook = [](const LoadError &) {};
  const LoadFailure how(QStringLiteral("Error toggling favorite: "));
  co_await loadOn(kFavorite, start, apply, keepLook, how);
}

}  // namespace tarvolo
