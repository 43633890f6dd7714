/*
 * Picks the competitors of a company that have financial data to compare. The backend proposes
 * candidates, and the loop loads the requested lists for each in turn, keeping a candidate only if
 * at least one list has rows, until enough are kept. A candidate that fails is dropped with a
 * warning, and an error outside that step is reported, so the caller gets a list in both cases.
 */
#include "services/company/competitor_selection_service.h"

#include "services/company/company_service.h"
#include "services/company/response_readers.h"
#include "utils/formatting/number_format.h"

namespace tarvolo {

// A list that was not asked for and one that came back empty count alike as missing; a single row
// in one of the three is enough.
bool CompetitorData::hasFinancialData() const {
  return (ratios && !ratios->empty()) || (metrics && !metrics->empty()) ||
         (incomeStatements && !incomeStatements->empty());
}

CompetitorSelectionServiceV2Simplified::CompetitorSelectionServiceV2Simplified()
    : CompetitorSelectionServiceV2Simplified(CompanyService::instance(), FinancialService()) {}
CompetitorSelectionServiceV2Simplified::CompetitorSelectionServiceV2Simplified(CompanyService &companies,
                                                                               FinancialService financials)
    : companies_(companies), financials_(financials) {}

QCoro::Task<std::vector<CompetitorData>> CompetitorSelectionServiceV2Simplified::selectCompetitors(
    Company company, bool loadMetrics, bool loadRatios, bool loadIncomeStatements) {
  Logger &log = responses::log();
  std::vector<CompetitorData> kept;
  std::exception_ptr failure;
  try {
    log.debug(QStringLiteral("=== COMPETITOR SELECTION (Simplified): Starting for ") + company.ticker + QStringLiteral(" ==="));
    log.debug(QStringLiteral("Company sector: ") + company.sector.value_or(QStringLiteral("null")) +
              QStringLiteral(", industry: ") + company.industry.value_or(QStringLiteral("null")));
    log.debug(QStringLiteral("Requested max competitors: ") + QString::number(kMaxCompetitors));

    const CompanyList candidates = co_await companies_.getCompetitors(company.ticker, kCandidates);
    log.debug(QStringLiteral("Received ") + QString::number(candidates.size()) + QStringLiteral(" competitors from backend"));

    // From here on the loop works on this copy in the coroutine's frame and no longer on the
    // member, across all its awaits.
    FinancialService financials = financials_;
    for (const Company &candidate : candidates) {
      // Tested before the next candidate is read, so no requests are spent on the rest once the
      // maximum is reached. The kept ones stay in the backend's order.
      if (kept.size() >= static_cast<std::size_t>(kMaxCompetitors)) break;
      log.debug(QStringLiteral("Processing competitor: ") + candidate.ticker + QStringLiteral(" (") + candidate.name +
                QLatin1Char(')'));
      CompetitorData data{candidate, std::nullopt, std::nullopt, std::nullopt};
      std::exception_ptr candidateFailure;
      try {
        // The lists load one after another under one handler: if the metrics fail after the ratios
        // have arrived, the ratios are discarded with the candidate.
        if (loadRatios) data.ratios = co_await financials.getFinancialRatios(candidate.ticker);
        if (loadMetrics) data.metrics = co_await financials.getKeyMetrics(candidate.ticker);
        if (loadIncomeStatements) data.incomeStatements = co_await financials.getIncomeStatements(candidate.ticker, kIncomeStatements);
      } catch (...) {
        candidateFailure = std::current_exception();
      }
      if (candidateFailure) {
        log.warning(QStringLiteral("Failed to load financial data for ") + candidate.ticker + QStringLiteral(": ") +
                    responses::failureText(candidateFailure));
        continue;
      }
      // With all three load flags false nothing was read, so no candidate passes this test and the
      // result is empty.
      if (data.hasFinancialData()) {
        log.debug(QStringLiteral("✓ Added ") + candidate.ticker + QStringLiteral(" - Has financial data"));
        kept.push_back(std::move(data));
      } else {
        log.debug(QStringLiteral("✗ Skipped ") + candidate.ticker + QStringLiteral(" - No financial data"));
      }
    }

    log.debug(QStringLiteral("=== COMPETITOR SELECTION COMPLETE: Found ") + QString::number(kept.size()) +
              QStringLiteral(" valid competitors ==="));
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Company &c = kept[i].company;
      // A missing market cap is handed on as none rather than as 0, which would read as a real
      // amount.
      const QString cap = formatCompactMoney(c.marketCap ? std::optional(c.marketCap->toDouble()) : std::nullopt);
      log.debug(QString::number(i + 1) + QStringLiteral(". ") + c.ticker + QStringLiteral(" - ") + c.name +
                QStringLiteral(" - Market Cap: ") + cap);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    log.error(QStringLiteral("Error in competitor selection: "), responses::failureText(failure));
    responses::report(failure);
  }
  // After an error midway this still holds the competitors kept up to then.
  co_return kept;
}

}  // namespace tarvolo
