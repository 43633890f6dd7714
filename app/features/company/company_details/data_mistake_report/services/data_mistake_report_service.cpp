/*
 * Sends one report as a JSON post through the API client and turns a failure into an exception
 * whose text can be shown to the user. The raw failure is logged first, then a new error with a
 * readable message is thrown to the waiting caller.
 */
#include "features/company/company_details/data_mistake_report/services/data_mistake_report_service.h"

#include "models/common/json.h"
#include "environment/environment.h"
#include "services/api/api_client.h"
#include "services/api/api_error_text.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvolo {

namespace {

// Accepts whatever body comes back: nothing in it is used, and a failed post shows itself as an
// exception.
bool mistakeReportAccepted(const Json &) { return true; }

}  // namespace

DataMistakeReportService::DataMistakeReportService() : DataMistakeReportService(ApiClient::instance()) {}

// The client is held by reference, so it has to outlive the service.
DataMistakeReportService::DataMistakeReportService(ApiClient &client) : client_(client) {}

QCoro::Task<> DataMistakeReportService::submitReport(QString ticker, QString tabName, QString report) {
  std::exception_ptr failure;
  try {
    const QString path = QStringLiteral("/companies/") + ApiClient::pathSegment(ticker) + QStringLiteral("/report-mistake");
    std::optional<Json> body = Json{{"tabName", tabName.toStdString()}, {"report", report.toStdString()}};
    co_await client_.post(path, &mistakeReportAccepted, std::move(body));
    // Success leaves the coroutine here; the code below the catch block runs only after a failure.
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure's own text (its type, code and HTTP status) goes to the log;
  // the message the screen shows names it in words for people.
  Environment::instance().logger().error(QStringLiteral("Failed to submit report: "), exceptionMessage(failure));
  throw std::runtime_error((QStringLiteral("Failed to submit report: ") + describeFailure(failure)).toStdString());
}

}  // namespace tarvolo
