#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"

#include "features/company/company_details/tabs/trades/blocs/section_load.h"
#include "services/company/company_service.h"
#include "utils/logging/logger.h"

#include <utility>
#include <vector>

namespace tarvolo {

namespace {

struct DividendStatements {
  std::vector<IncomeStatement> income;
  std::vector<CashFlowStatement> cashFlow;
  std::vector<FinancialRatios> ratios;
};

// The three lists at once; the first failure fails the whole load once all
// three have settled.
QCoro::Task<DividendStatements> fetchStatements(std::shared_ptr<FinancialService> financial, QString ticker) {
  auto income = financial->getIncomeStatements(ticker, 10);
  auto cashFlow = financial->getCashFlowStatements(ticker, 10);
  auto ratios = financial->getFinancialRatios(ticker, 10);
  DividendStatements out;
  std::exception_ptr first;
  try {
    out.income = co_await std::move(income);
  } catch (...) {
    first = std::current_exception();
  }
  try {
    out.cashFlow = co_await std::move(cashFlow);
  } catch (...) {
    if (!first) first = std::current_exception();
  }
  try {
    out.ratios = co_await std::move(ratios);
  } catch (...) {
    if (!first) first = std::current_exception();
  }
  if (first) std::rethrow_exception(first);
  co_return out;
}

QString orNull(const std::optional<FinancialRatios> &ratios, std::optional<double> FinancialRatios::*field) {
  if (!ratios || !((*ratios).*field)) return QStringLiteral("null");
  return QString::number(*((*ratios).*field));
}

}  // namespace

CompanyDividendsAlternativeCubitV2::CompanyDividendsAlternativeCubitV2(QObject *parent)
    : CompanyDividendsAlternativeCubitV2(std::make_shared<FinancialService>(), CompanyService::instance(), parent) {}

CompanyDividendsAlternativeCubitV2::CompanyDividendsAlternativeCubitV2(std::shared_ptr<FinancialService> financial,
                                                                       CompanyService &companies, QObject *parent)
    : SafeCubit<CompanyDividendsAlternativeState>(CompanyDividendsAlternativeState{}, parent),
      financial_(std::move(financial)),
      companies_(companies) {}

CompanyDividendsAlternativeCubitV2::~CompanyDividendsAlternativeCubitV2() { closeNow(); }

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadData(QString ticker) {
  if (ticker.isEmpty()) co_return;
  CompanyDividendsAlternativeState next = state();
  next.hasLoadedData = true;
  emit(std::move(next));
  auto statements = loadFinancialStatements(ticker);
  auto company = loadCompanyDetails(ticker);
  auto averages = loadAverages(ticker);
  auto insights = loadDividendInsights(ticker);
  co_await std::move(statements);
  co_await std::move(company);
  co_await std::move(averages);
  co_await std::move(insights);
}

void CompanyDividendsAlternativeCubitV2::toggleShowMore(const QString &key) {
  CompanyDividendsAlternativeState next = state();
  next.showMore[key] = !state().isShown(key);
  emit(std::move(next));
}

void CompanyDividendsAlternativeCubitV2::toggleDescriptionPayoutRatio() {
  CompanyDividendsAlternativeState next = state();
  next.descriptionPayoutRatioShown = !next.descriptionPayoutRatioShown;
  emit(std::move(next));
}

void CompanyDividendsAlternativeCubitV2::toggleDescriptionDivPaidAndCapexCoverageRatio() {
  CompanyDividendsAlternativeState next = state();
  next.descriptionDivPaidAndCapexCoverageRatioShown = !next.descriptionDivPaidAndCapexCoverageRatioShown;
  emit(std::move(next));
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadFinancialStatements(QString ticker) {
  RequestTicket ticket = startRequest(kStatements);
  CompanyDividendsAlternativeState next = state();
  next.isLoadingStatements = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading financial statements: ", [financial, ticker] { return fetchStatements(financial, ticker); },
      [this](DividendStatements loaded) {
        if (!loaded.income.empty() && loaded.income.front().dividendPerShare) {
          logger().info(QStringLiteral("Latest income statement dividend per share: ") +
                        QString::number(*loaded.income.front().dividendPerShare));
        }
        if (!loaded.cashFlow.empty() && loaded.cashFlow.front().dividendsPaid) {
          logger().info(QStringLiteral("Latest cash flow dividends paid: ") + QString::number(*loaded.cashFlow.front().dividendsPaid));
        }
        CompanyDividendsAlternativeState done = state();
        done.incomeStatements = std::move(loaded.income);
        done.cashFlowStatements = std::move(loaded.cashFlow);
        done.financialRatios = std::move(loaded.ratios);
        done.isLoadingStatements = false;
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyDividendsAlternativeState failed = state();
        failed.error = error;
        failed.isLoadingStatements = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadCompanyDetails(QString ticker) {
  RequestTicket ticket = startRequest(kCompany);
  CompanyService *companies = &companies_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading company details: ", [companies, ticker] { return companies->getCompanyForOptions(ticker); },
      [this](std::optional<Company> company) {
        if (!company) return;
        logger().info(QStringLiteral("Company stock price: ") +
                      (company->currentPrice ? QString::number(*company->currentPrice) : QStringLiteral("null")));
        CompanyDividendsAlternativeState done = state();
        done.companyDetails = std::move(company);
        emit(std::move(done));
      },
      [](const QString &) {});
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadAverages(QString ticker) {
  RequestTicket ticket = startRequest(kAverages);
  CompanyDividendsAlternativeState next = state();
  next.isLoadingAverages = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading company averages: ", [financial, ticker] { return financial->getAverageRatios(ticker); },
      [this, ticker](CompanyAverageRatios averages) {
        Logger &log = logger();
        log.info(QStringLiteral("Loaded averages for ") + ticker + QStringLiteral(":"));
        log.info(QStringLiteral("  Market dividend yield: ") + orNull(averages.market, &FinancialRatios::dividendYield));
        log.info(QStringLiteral("  Sector dividend yield: ") + orNull(averages.sector, &FinancialRatios::dividendYield));
        log.info(QStringLiteral("  Industry dividend yield: ") + orNull(averages.industry, &FinancialRatios::dividendYield));
        log.info(QStringLiteral("  Market payout ratio: ") + orNull(averages.market, &FinancialRatios::dividendPayoutRatio));
        log.info(QStringLiteral("  Sector payout ratio: ") + orNull(averages.sector, &FinancialRatios::dividendPayoutRatio));
        log.info(QStringLiteral("  Industry payout ratio: ") + orNull(averages.industry, &FinancialRatios::dividendPayoutRatio));
        CompanyDividendsAlternativeState done = state();
        done.marketAvgFinancialRatios = std::move(averages.market);
        done.sectorAvgFinancialRatios = std::move(averages.sector);
        done.industryAvgFinancialRatios = std::move(averages.industry);
        done.isLoadingAverages = false;
        emit(std::move(done));
      },
      [this](const QString &) {
        CompanyDividendsAlternativeState failed = state();
        failed.isLoadingAverages = false;
        emit(std::move(failed));
      });
}

QCoro::Task<> CompanyDividendsAlternativeCubitV2::loadDividendInsights(QString ticker) {
  RequestTicket ticket = startRequest(kInsights);
  CompanyDividendsAlternativeState next = state();
  next.isLoadingInsights = true;
  emit(std::move(next));
  auto financial = financial_;
  co_await runSectionLoad(
      std::move(ticket), "Error loading dividend insights: ", [financial, ticker] { return financial->getDividendInsights(ticker); },
      [this](std::optional<DividendInsights> insights) {
        CompanyDividendsAlternativeState done = state();
        done.dividendInsights = std::move(insights);
        done.isLoadingInsights = false;
        emit(std::move(done));
      },
      [this](const QString &error) {
        CompanyDividendsAlternativeState failed = state();
        failed.insightsError = error;
        failed.isLoadingInsights = false;
        emit(std::move(failed));
      });
}

}  // namespace tarvolo
