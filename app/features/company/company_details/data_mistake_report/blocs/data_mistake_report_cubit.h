#pragma once

#include "features/company/company_details/data_mistake_report/blocs/data_mistake_report_state.h"
#include "features/company/company_details/data_mistake_report/services/data_mistake_report_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tarvolo {

// The data-mistake report's holder: the draft's state as the user types, then
// the sending of the trimmed text.
class DataMistakeReportCubit : public SafeCubit<DataMistakeReportState> {
  Q_OBJECT
 public:
  DataMistakeReportCubit(QString ticker, QString tabName, QObject *parent = nullptr);
  ~DataMistakeReportCubit() override;

  const QString &ticker() const { return ticker_; }
  const QString &tabName() const { return tabName_; }

  // A draft that can be sent when the trimmed text is not empty; on every change.
  void onReportChanged(const QString &text);
  // Sends the trimmed text; blank text, or a send while one runs, does nothing.
  QCoro::Task<> submit(QString text);

 private:
  void emitValue(DataMistakeReportStateValue value);

  QString ticker_;
  QString tabName_;
  std::shared_ptr<DataMistakeReportService> service_;
  unsigned long serial_ = 0;
};

}  // namespace tarvolo
