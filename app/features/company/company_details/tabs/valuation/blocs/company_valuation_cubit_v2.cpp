/*
 * Fills the Valuation tab's state from six loads that run side by side and fail separately. Every
 * load raises its loading flag, then hands loadOn a function that starts the request, one handler
 * for the result and one for the error, under a lane number of its own. The free coroutines above
 * the class do the work that takes more than one request, and return a single value, so their
 * results reach the state in one update. The two service objects are shared by the loads.
 */
#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"

#include "services/company/ticker_request_cache.h"
#include "environment/environment.h"
#include "services/company/analysis_service.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

namespace {

// A missing market cap counts as 0, which puts such a company behind those with a positive one in
// the descending sort.
double marketCapOf(const Company &company) { return company.marketCap ? company.marketCap->toDouble() : 0.0; }

using ArrivedValuations = std::vector<std::pair<QString, ForwardValuation>>;

// One competitor's forward valuation, added to `arrived` when it comes (a
// failure or an empty answer adds nothing, quietly).
QCoro::Task<> collectForwardValuation(std::shared_ptr<FinancialService> financial, QString ticker,
                                      std::shared_ptr<ArrivedValuations> arrived) {
  // The exception must stop here: fetchValuationCompetitors awaits these tasks in a plain loop, so
  // one that escaped would end the whole competitors part.
  try {
    std::optional<ForwardValuation> result = co_await financial->getForwardValuation(ticker);
    if (result) arrived->emplace_back(ticker, std::move(*result));
  } catch (...) {
  }
}

// The latest DCF analysis, or without one the whole history (whose failure
// only leaves the part empty).
QCoro::Task<std::vector<DCFAnalysis>> fetchDcf(std::shared_ptr<AnalysisService> analysis, QString ticker) {
  // An error from this first request is not caught here and becomes the DCF part's error. The
  // history is asked for only when the answer is empty.
  std::optional<DCFAnalysis> latest = co_await analysis->getLatestDcf(ticker);
  if (latest) co_return std::vector<DCFAnalysis>{std::move(*latest)};
  std::vector<DCFAnalysis> history;
  try {
    history = co_await analysis->getDcfAnalyses(ticker);
  } catch (...) {
    // An empty list makes loadDcf finish without an error text and keep the DCF data already in
    // the state.
    history.clear();
  }
  co_return history;
}

// What loadCompetitors writes into the state. A competitor can lack an entry in `ratios` or
// `forwards`, so match them by ticker and not by position.
struct ValuationCompetitors {
  std::vector<Company> competitors;
  std::map<QString, std::vector<FinancialRatios>> ratios;
  ArrivedValuations forwards;
};

// The competitors by market cap with their ratios, and their forward
// valuations asked all at once and kept in the order the answers arrive.
QCoro::Task<ValuationCompetitors> fetchValuationCompetitors(std::shared_ptr<FinancialService> financial, Company company) {
  ValuationCompetitors found;
  CompetitorSelectionServiceV2Simplified selection;
  selection.keepAnswersFor(kTickerDataFreshness);
  std::vector<CompetitorData> entries = co_await selection.selectCompetitors(company, false, true);
  for (CompetitorData &entry : entries) {
    // Must come before the company is moved out on the next line, because the key is read from it.
    // A competitor without ratios still joins the list but gets no map entry.
    if (entry.ratios && !entry.ratios->empty()) found.ratios[entry.company.ticker] = std::move(*entry.ratios);
    found.competitors.push_back(std::move(entry.company));
  }
  // Stable, so equal caps keep the order of the selection: caps of 5, none, 9, none become 9, 5,
  // none, none, with the two unknown ones in their former order.
  std::stable_sort(found.competitors.begin(), found.competitors.end(),
                   [](const Company &a, const Company &b) { return marketCapOf(a) > marketCapOf(b); });
  if (!found.competitors.empty()) {
    // Shared with every request, as each coroutine holds its own reference to the list while it is
    // suspended.
    auto arrived = std::make_shared<ArrivedValuations>();
    std::vector<QCoro::Task<>> requests;
    // A QCoro task starts running when it is called, so this loop puts all the requests under way
    // before the first one is awaited. Awaiting inside it would make them run one after another.
    for (const Company &c : found.competitors) requests.push_back(collectForwardValuation(financial, c.ticker, arrived));
    // Awaits in market cap order, yet the list fills in order of arrival: with A, B and C asked, B
    // answering first, then A, and C failing, it holds B, A.
    for (QCoro::Task<> &request : requests) co_await std::move(request);
    // The list may be moved out only now that no request can still add to it.
    found.forwards = std::move(*arrived);
  }
  co_return found;
}

struct ValuationAverages {
  CompanyAverageMetrics metrics;
  CompanyAverageRatios ratios;
};

// Both requests are started before either is awaited, so they overlap. If either fails, the
// exception leaves this coroutine and neither set of averages reaches the state.
QCoro::Task<ValuationAverages> fetchValuationAverages(std::shared_ptr<FinancialService> financial, QString ticker) {
  auto metricsWork = financial->getAverageMetrics(ticker, QStringLiteral("annual"));
  auto ratiosWork = financial->getAverageRatios(ticker, QStringLiteral("annual"));
  ValuationAverages out;
  out.metrics = co_await std::move(metricsWork);
  out.ratios = co_await std::move(ratiosWork);
  co_return out;
}

}  // namespace

CompanyValuationCubitV2::CompanyValuationCubitV2(QObject *parent)
    : SafeCubit<CompanyValuationState>(CompanyValuationState{}, parent),
      financial_(std::make_shared<FinancialService>()),
      analysis_(std::make_shared<AnalysisService>()) {
  // Set on the shared instance, so it covers the four loads that use financial_: metrics and
  // ratios, forward valuation, competitors and averages.
  financial_->keepAnswersFor(kTickerDataFreshness);
}

CompanyValuationCubitV2::~CompanyValuationCubitV2() = default;

QCoro::Task<> CompanyValuationCubitV2::load(Company company) {
  const QString ticker = company.ticker;
  // Each call below already starts its part; the loop at the end only waits until the last one is
  // done.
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
  // The first flip of an absent key stores true, the second stores false. The entry then stays in
  // the map, so that state does not compare equal to the one before the first flip.
  update([&](CompanyValuationState &s) { s.showMore[key] = !s.isExpanded(key); });
}

QCoro::Task<> CompanyValuationCubitV2::loadMetricsAndRatios(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingKeyMetrics = true; });
  // A copy for `start`, which thus captures the service and not `this`.
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getMetricsAndRatios(ticker, 5, QStringLiteral("annual")); };
  auto done = [this](MetricsAndRatios result) {
    // Data and flag change in one update, so no emitted state shows the new data as still loading.
    update([&](CompanyValuationState &s) {
      s.financialMetrics = std::move(result.metrics);
      s.financialRatios = std::move(result.ratios);
      s.isLoadingKeyMetrics = false;
    });
  };
  auto failed = [this](const LoadError &error) {
    // Only the error text and the flag change; figures from an earlier load stay in the state.
    update([&](CompanyValuationState &s) {
      s.keyMetricsError = error.userText;
      s.isLoadingKeyMetrics = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading financial data: "));
  co_await loadOn(kMetricsLane, start, done, failed, how);
}

QCoro::Task<> CompanyValuationCubitV2::loadDcf(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingDcf = true; });
  auto analysis = analysis_;
  auto start = [analysis, ticker] { return fetchDcf(analysis, ticker); };
  auto done = [this](std::vector<DCFAnalysis> dcf) {
    update([&](CompanyValuationState &s) {
      // An empty answer is no error: the flag drops and the earlier analysis stays.
      if (!dcf.empty()) s.dcf = std::move(dcf);
      s.isLoadingDcf = false;
    });
  };
  auto failed = [this](const LoadError &error) {
    update([&](CompanyValuationState &s) {
      s.dcfError = error.userText;
      s.isLoadingDcf = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading DCF: "));
  co_await loadOn(kDcfLane, start, done, failed, how);
}

QCoro::Task<> CompanyValuationCubitV2::loadForwardValuation(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingForwardValuation = true; });
  auto financial = financial_;
  auto start = [financial, ticker] { return financial->getForwardValuation(ticker); };
  auto done = [this](std::optional<ForwardValuation> result) {
    update([&](CompanyValuationState &s) {
      // No answer keeps the earlier valuation and sets no error text.
      if (result) s.forwardValuation = std::move(*result);
      s.isLoadingForwardValuation = false;
    });
  };
  auto failed = [this](const LoadError &error) {
    update([&](CompanyValuationState &s) {
      s.forwardValuationError = error.userText;
      s.isLoadingForwardValuation = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading forward valuation: "));
  co_await loadOn(kForwardLane, start, done, failed, how);
}

QCoro::Task<> CompanyValuationCubitV2::loadDcfSensitivity(QString ticker) {
  update([](CompanyValuationState &s) { s.isLoadingDcfSensitivity = true; });
  auto analysis = analysis_;
  auto start = [analysis, ticker] { return analysis->getDcfSensitivity(ticker); };
  auto done = [this](std::optional<DcfSensitivity> result) {
    update([&](CompanyValuationState &s) {
      if (result) s.dcfSensitivity = std::move(*result);
      s.isLoadingDcfSensitivity = false;
    });
  };
  auto failed = [this](const LoadError &error) {
    update([&](CompanyValuationState &s) {
      s.dcfSensitivityError = error.userText;
      s.isLoadingDcfSensitivity = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading DCF sensitivity: "));
  co_await loadOn(kSensitivityLane, start, done, failed, how);
}

QCoro::Task<> CompanyValuationCubitV2::loadCompetitors(Company company) {
  update([](CompanyValuationState &s) { s.isLoadingCompetitors = true; });
  auto financial = financial_;
  auto start = [financial, company] { return fetchValuationCompetitors(financial, company); };
  auto done = [this](ValuationCompetitors found) {
    // Unlike the DCF and forward valuation parts, this one replaces its fields even with empty
    // results, so the list, the ratios and the valuations come from the same selection.
    update([&](CompanyValuationState &s) {
      s.isLoadingCompetitors = false;
      s.competitorForwardValuations = std::move(found.forwards);
      s.competitorRatios = std::move(found.ratios);
      s.competitors = std::move(found.competitors);
    });
  };
  auto failed = [this](const LoadError &error) {
    update([&](CompanyValuationState &s) {
      s.competitorsError = error.userText;
      s.isLoadingCompetitors = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading competitors: "));
  co_await loadOn(kCompetitorsLane, start, done, failed, how);
}

QCoro::Task<> CompanyValuationCubitV2::loadAverages(Company company) {
  update([](CompanyValuationState &s) { s.isLoadingAverages = true; });
  auto financial = financial_;
  auto start = [financial, company] { return fetchValuationAverages(financial, company.ticker); };
  auto done = [this](ValuationAverages averages) {
    const CompanyAverageMetrics &metrics = averages.metrics;
    const CompanyAverageRatios &ratios = averages.ratios;
    update([&](CompanyValuationState &s) {
      // Each average is taken on its own: if only market and sector arrive, the industry fields
      // keep their earlier values.
      if (metrics.market) s.marketAvgMetrics = metrics.market;
      if (metrics.industry) s.industryAvgMetrics = metrics.industry;
      if (metrics.sector) s.sectorAvgMetrics = metrics.sector;
      // One record is copied into both fields, which must stay equal; the sector average has a
      // single field.
      if (ratios.market) s.marketAvgRatios = s.marketAvgFinancialRatios = ratios.market;
      if (ratios.industry) s.industryAvgRatios = s.industryAvgFinancialRatios = ratios.industry;
      if (ratios.sector) s.sectorAvgRatios = ratios.sector;
      s.isLoadingAverages = false;
    });
  };
  auto failed = [this](const LoadError &error) {
    update([&](CompanyValuationState &s) {
      s.averagesError = error.userText;
      s.isLoadingAverages = false;
    });
  };
  const LoadFailure how(QStringLiteral("Error loading averages: "));
  co_await loadOn(kAveragesLane, start, done, failed, how);
}

}  // namespace tarvolo
