/*
 * Turns edits and the send action of the report page into states. An edit emits a draft; a send
 * claims a request ticket, emits the submitting state, waits for the service and emits success or
 * failure.
 */
#include "features/company/company_details/data_mistake_report/blocs/data_mistake_report_cubit.h"

#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <utility>

namespace tarvolo {

DataMistakeReportCubit::DataMistakeReportCubit(QString ticker, QString tabName, QObject *parent)
    : SafeCubit<DataMistakeReportState>(DataMistakeReportState{}, parent),
      ticker_(std::move(ticker)),
      tabName_(std::move(tabName)),
      service_(std::make_shared<DataMistakeReportService>()) {}

DataMistakeReportCubit::~DataMistakeReportCubit() { closeNow(); }

void DataMistakeReportCubit::emitValue(DataMistakeReportStateValue value) {
  // The serial is raised before it is stored, so the first emitted state carries 1 and already
  // differs from the initial 0.
  emit(DataMistakeReportState{std::move(value), ++serial_});
}

void DataMistakeReportCubit::onReportChanged(const QString &text) {
  emitValue(DataMistakeReportDraft{!text.trimmed().isEmpty()});
}

QCoro::Task<> DataMistakeReportCubit::submit(QString text) {
  const QString report = text.trimmed();
  if (report.isEmpty() || isClosed() || isRequestRunning()) co_return;
  RequestTicket ticket = startRequest();
  emitValue(DataMistakeReportSubmitting{});
  // This copy keeps the service alive through the wait even if the cubit is destroyed meanwhile.
  const std::shared_ptr<DataMistakeReportService> service = service_;
  try {
    co_await service->submitReport(ticker_, tabName_, report);
    // Checked straight after the wait, before anything else is touched: an outdated answer ends
    // here without a state.
    if (!ticket.isCurrent()) co_return;
    emitValue(DataMistakeReportSuccess{});
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!ticket.isCurrent()) co_return;
    emitValue(DataMistakeReportFailure{exceptionMessage(error)});
  }
}

}  // namespace tarvolo
