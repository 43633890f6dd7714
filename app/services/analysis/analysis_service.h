#pragma once

#include "models/company/company_list_enrichment_model.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <vector>

namespace tarvolo {
class ApiClient;
}

// The congressional trading summary of the companies list's rows. A class of
// its own name in its own namespace: the company analysis service
// (services/company) is a different one.
namespace tarvolo::analysis {

class AnalysisService {
 public:
  static constexpr int kSummaryDays = 30;

  AnalysisService();  // the shared client
  explicit AnalysisService(ApiClient &client);

  // GET "/analysis/congressional-trading/summary" with the tickers joined by
  // "," and "days" 30: one summary per ticker the backend knows (rows
  // without a text ticker are left out). No tickers: no request. Never
  // fails: a failure is reported and gives an empty list.
  QCoro::Task<std::vector<CongressTradingSummary>> getCongressionalTradingSummary(QStringList tickers);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo::analysis
