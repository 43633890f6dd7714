#pragma once

#include <QCoro/QCoroTask>

class QDialog;

namespace tarvolo {

// Waits until `dialog` (already open) finishes and yields its result code
// (QDialog::Accepted or Rejected); a dialog destroyed without finishing
// yields Rejected. The wait never blocks the event loop.
QCoro::Task<int> dialogResult(QDialog *dialog);

}  // namespace tarvolo
