#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

class ApiClient;

// Sends a user's report of a wrong figure on one tab of a company's page.
class DataMistakeReportService {
 public:
  DataMistakeReportService();  // the shared client
  explicit DataMistakeReportService(ApiClient &client);

  // POST "/companies/<ticker>/report-mistake" {"tabName", "report"}; the
  // ticker is one path segment. Completes once the backend accepted it; any
  // failure is raised again as "Failed to submit report: " and its text.
  QCoro::Task<> submitReport(QString ticker, QString tabName, QString report);

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
