/*
 * Fetches the summaries for all given tickers in one request and reads the reply into models.
 * Failures end in an empty list, so a caller cannot tell a failed request from one without rows;
 * the error itself goes to responses::report.
 */
#include "services/analysis/analysis_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

namespace tarvolo::analysis {

AnalysisService::AnalysisService() : AnalysisService(ApiClient::instance()) {}
AnalysisService::AnalysisService(ApiClient &client) : client_(client) {}

namespace {
std::vector<CongressTradingSummary> readSummaries(const Json &data) {
  responses::requireObjectList(data);
  return CongressTradingSummary::listFromJson(data);
}
}  // namespace

QCoro::Task<std::vector<CongressTradingSummary>> AnalysisService::getCongressionalTradingSummary(QStringList tickers) {
  if (tickers.isEmpty()) co_return std::vector<CongressTradingSummary>();
  std::exception_ptr failure;
  try {
    ApiGetOptions options;
    // For AAPL and MSFT the query holds "AAPL,MSFT" and "30", both as text.
    options.queryParams =
        Json{{"tickers", tickers.join(QLatin1Char(',')).toStdString()}, {"days", std::to_string(kSummaryDays)}};
    std::vector<CongressTradingSummary> rows =
        co_await client_.get(QStringLiteral("/analysis/congressional-trading/summary"), &readSummaries, std::move(options));
    co_return rows;
  } catch (...) {
    // The handler only keeps the exception; reporting follows once the handler has been left.
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return std::vector<CongressTradingSummary>();
}

}  // namespace tarvolo::analysis
