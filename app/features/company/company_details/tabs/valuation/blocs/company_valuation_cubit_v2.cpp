#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"

#include "environment/environment.h"
#include "services/company/analysis_service.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"
#include "state/guarded_call.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

double marketCapOf(const Company &company) { return company.marketCap ? company.marketCap->toDouble() : 0.0; }

using ArrivedValuations = std::vector<std::pair<QString, ForwardValuation>>;

// One competitor's forward valuation, added to `arrived` when it comes (a
// failure or an empty answer adds nothing, quietly).
QCoro::Task<> collectForwardValuation(std::shared_ptr<FinancialService> financial, QString ticker,
                                      std::shared_ptr<ArrivedValuations> arrived) {
  try {
    std::optional<ForwardValuation> result = co_await financial->getForwardValuation(ticker);
    if (result) arrived->emplace_back(ticker, std::move(*result));
  } catch (...) {
  }
}

}  // namespace

CompanyValuationCubitV2::CompanyValuationCubitV2(QObject *parent)
    : SafeCubit<CompanyValuationState>(CompanyValuationState{}, parent),
      financial_(std::make_shared<FinancialService>()),
      analysis_(std::make_shared<AnalysisService>()) {}

CompanyValuationCubitV2::~CompanyValuationCubitV2() = default;

QString CompanyValuationCubitV2::reportFailure(const char *line, const std::exception_ptr &error) {
  const QString text = exceptionMessage(error);
  Environment &env = Environment::instance();
  env.logger().error(QString::fromLatin1(line) + text);
  env.captureException(error, currentStackTrace());
  return text;
}

QCoro::Task<> CompanyValuationCubitV2::load(Company company) {
  const QString ticker = company.ticker;
  std::vector<QCoro::Task<>> parts;
  parts.push_back(loadMetricsAndRatios(ticker));
  parts.push_back(loadDcf(ticker));
  parts.push_back(loadForwardValuation(ticker));
  parts.push_back(loadDcfSensitivity(ticker));
  parts.push_back(loadCompetitors(company));
  parts.push_back(loadAverages(company));
  for (QCoro::Task<> &part : parts) co_await std::move(part);
}

void CompanyValuationCubitV2::toggleShowMore(const QString &key) {
  update([&](CompanyValuationState &s) { s.showMore[key] = !s.isExpanded(key); });
}

QCoro::Task<> CompanyValuationCubitV2::loadMetricsAndRatios(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingKeyMetrics = true; });
  auto financial = financial_;
  const auto failed = [this](const std::exception_ptr &error) {
    const QString text = reportFailure("Error loading financial data: ", error);
    update([&](CompanyValuationState &s) {
      s.keyMetricsError = text;
      s.isLoadingKeyMetrics = false;
    });
  };
  auto work = financial->getMetricsAndRatios(ticker, 5, QStringLiteral("annual"));
  std::optional<MetricsAndRatios> result = co_await guardedCall(this, std::move(work), failed);
  if (!result) co_return;
  update([&](CompanyValuationState &s) {
    s.financialMetrics = std::move(result->metrics);
    s.financialRatios = std::move(result->ratios);
    s.isLoadingKeyMetrics = false;
  });
}

QCoro::Task<> CompanyValuationCubitV2::loadDcf(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingDcf = true; });
  auto analysis = analysis_;
  const auto failed = [this](const std::exception_ptr &error) {
    const QString text = reportFailure("Error loading DCF: ", error);
    update([&](CompanyValuationState &s) {
      s.dcfError = text;
      s.isLoadingDcf = false;
    });
  };
  auto latestWork = analysis->getLatestDcf(ticker);
  std::optional<std::optional<DCFAnalysis>> latest = co_await guardedCall(this, std::move(latestWork), failed);
  if (!latest) co_return;
  if (*latest) {
    update([&](CompanyValuationState &s) {
      s.dcf = {std::move(**latest)};
      s.isLoadingDcf = false;
    });
    co_return;
  }
  // No latest analysis: the whole history, whose failure only ends the part.
  auto historyWork = analysis->getDcfAnalyses(ticker);
  const auto ignored = [](const std::exception_ptr &) {};
  std::optional<std::vector<DCFAnalysis>> history = co_await guardedCall(this, std::move(historyWork), ignored);
  if (isClosed()) co_return;
  update([&](CompanyValuationState &s) {
    if (history && !history->empty()) s.dcf = std::move(*history);
    s.isLoadingDcf = false;
  });
}

QCoro::Task<> CompanyValuationCubitV2::loadForwardValuation(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingForwardValuation = true; });
  auto financial = financial_;
  const auto failed = [this](const std::exception_ptr &error) {
    const QString text = reportFailure("Error loading forward valuation: ", error);
    update([&](CompanyValuationState &s) {
      s.forwardValuationError = text;
      s.isLoadingForwardValuation = false;
    });
  };
  auto work = financial->getForwardValuation(ticker);
  std::optional<std::optional<ForwardValuation>> result = co_await guardedCall(this, std::move(work), failed);
  if (!result) co_return;
  update([&](CompanyValuationState &s) {
    if (*result) s.forwardValuation = std::move(**result);
    s.isLoadingForwardValuation = false;
  });
}

QCoro::Task<> CompanyValuationCubitV2::loadDcfSensitivity(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingDcfSensitivity = true; });
  auto analysis = analysis_;
  const auto failed = [this](const std::exception_ptr &error) {
    const QString text = reportFailure("Error loading DCF sensitivity: ", error);
    update([&](CompanyValuationState &s) {
      s.dcfSensitivityError = text;
      s.isLoadingDcfSensitivity = false;
    });
  };
  auto work = analysis->getDcfSensitivity(ticker);
  std::optional<std::optional<DcfSensitivity>> result = co_await guardedCall(this, std::move(work), failed);
  if (!result) co_return;
  update([&](CompanyValuationState &s) {
    if (*result) s.dcfSensitivity = std::move(**result);
    s.isLoadingDcfSensitivity = false;
  });
}

QCoro::Task<> CompanyValuationCubitV2::loadCompetitors(Company company) {
  update([](CompanyValuationState &s) { s.isLoadingCompetitors = true; });
  CubitGuard<CompanyValuationCubitV2> guard(this);
  auto financial = financial_;
  std::exception_ptr failure;
  std::vector<Company> competitors;
  std::map<QString, std::vector<FinancialRatios>> ratios;
  std::vector<std::pair<QString, ForwardValuation>> forwards;
  try {
    CompetitorSelectionServiceV2Simplified selection;
    std::vector<CompetitorData> entries = co_await selection.selectCompetitors(company, false, true);
    if (!guard.alive()) co_return;
    for (CompetitorData &entry : entries) {
      if (entry.ratios && !entry.ratios->empty()) ratios[entry.company.ticker] = std::move(*entry.ratios);
      competitors.push_back(std::move(entry.company));
    }
    std::stable_sort(competitors.begin(), competitors.end(),
                     [](const Company &a, const Company &b) { return marketCapOf(a) > marketCapOf(b); });
    if (!competitors.empty()) {
      // All at once; kept in the order the answers arrive.
      auto arrived = std::make_shared<ArrivedValuations>();
      std::vector<QCoro::Task<>> requests;
      for (const Company &c : competitors) requests.push_back(collectForwardValuation(financial, c.ticker, arrived));
      for (QCoro::Task<> &request : requests) co_await std::move(request);
      if (!guard.alive()) co_return;
      forwards = std::move(*arrived);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    const QString text = reportFailure("Error loading competitors: ", failure);
    update([&](CompanyValuationState &s) {
      s.competitorsError = text;
      s.isLoadingCompetitors = false;
    });
    co_return;
  }
  update([&](CompanyValuationState &s) {
    s.isLoadingCompetitors = false;
    s.competitorForwardValuations = std::move(forwards);
    s.competitorRatios = std::move(ratios);
    s.competitors = std::move(competitors);
  });
}

QCoro::Task<> CompanyValuationCubitV2::loadAverages(Company company) {
  update([](CompanyValuationState &s) { s.isLoadingAverages = true; });
  auto financial = financial_;
  CubitGuard<CompanyValuationCubitV2> guard(this);
  std::exception_ptr failure;
  std::optional<CompanyAverageMetrics> metrics;
  std::optional<CompanyAverageRatios> ratios;
  try {
    auto metricsWork = financial->getAverageMetrics(company.ticker, QStringLiteral("annual"));
    auto ratiosWork = financial->getAverageRatios(company.ticker, QStringLiteral("annual"));
    metrics = co_await std::move(metricsWork);
    ratios = co_await std::move(ratiosWork);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    const QString text = reportFailure("Error loading averages: ", failure);
    update([&](CompanyValuationState &s) {
      s.averagesError = text;
      s.isLoadingAverages = false;
    });
    co_return;
  }
  update([&](CompanyValuationState &s) {
    if (metrics->market) s.marketAvgMetrics = metrics->market;
    if (metrics->industry) s.industryAvgMetrics = metrics->industry;
    if (metrics->sector) s.sectorAvgMetrics = metrics->sector;
    if (ratios->market) s.marketAvgRatios = s.marketAvgFinancialRatios = ratios->market;
    if (ratios->industry) s.industryAvgRatios = s.industryAvgFinancialRatios = ratios->industry;
    if (ratios->sector) s.sectorAvgRatios = ratios->sector;
    s.isLoadingAverages = false;
  });
}

}  // namespace tarvolo
