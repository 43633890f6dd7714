#include "widgets/dialogs/dialog_result.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace tarvolo {

namespace {

struct DialogOutcome {
  bool done = false;
  int result = QDialog::Rejected;
  std::coroutine_handle<> waiter;

  // The waiter resumes on a later turn of the event loop, never inside the
  // dialog's own signal.
  void finish(int code) {
    if (done) return;
    done = true;
    result = code;
    if (!waiter) return;
    std::coroutine_handle<> handle = std::exchange(waiter, {});
    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
  }
};

struct DialogOutcomeAwaiter {
  DialogOutcome *outcome;  // kept alive by the waiting frame
  bool await_ready() const noexcept { return outcome->done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
  int await_resume() const noexcept { return outcome->result; }
};

}  // namespace

QCoro::Task<int> dialogResult(QDialog *dialog) {
  auto outcome = std::make_shared<DialogOutcome>();
  if (!dialog) co_return QDialog::Rejected;
  QObject::connect(dialog, &QDialog::finished, dialog, [outcome](int code) { outcome->finish(code); });
  QObject::connect(dialog, &QObject::destroyed, dialog, [outcome] { outcome->finish(QDialog::Rejected); });
  // Named first: GCC 12 destroys a braced temporary made inside a co_await
  // operand twice.
  DialogOutcomeAwaiter finished{outcome.get()};
  const int result = co_await finished;
  co_return result;
}

}  // namespace tarvolo
