#include "services/analysis/analysis_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

namespace tarvolo::analysis {

AnalysisService::AnalysisService() : AnalysisService(ApiClient::instance()) {}
AnalysisService::AnalysisService(ApiClient &client) : client_(client) {}

QCoro::Task<std::vector<Json>> AnalysisService::getCongressionalTradingSummary(QStringList tickers) {
  if (tickers.isEmpty()) co_return std::vector<Json>();
  std::exception_ptr failure;
  try {
    ApiGetOptions options;
    options.queryParams =
        Json{{"tickers", tickers.join(QLatin1Char(',')).toStdString()}, {"days", std::to_string(kSummaryDays)}};
    std::vector<Json> rows = co_await client_.get(QStringLiteral("/analysis/congressional-trading/summary"),
                                                  &responses::objects, std::move(options));
    co_return rows;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return std::vector<Json>();
}

}  // namespace tarvolo::analysis
