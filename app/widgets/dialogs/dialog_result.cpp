#include "widgets/dialogs/dialog_result.h"

#include <QDialog>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace tarvolo {

namespace {

struct DialogOutcome {
  bool done = false;
  int result = QDialog::Rejected;
  std::coroutine_handle<> waiter;

  void finish(int code) {
    if (done) return;
    done = true;
    result = code;
    if (waiter) std::exchange(waiter, {}).resume();
  }
};

struct DialogOutcomeAwaiter {
  std::shared_ptr<DialogOutcome> outcome;
  bool await_ready() const noexcept { return outcome->done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
  int await_resume() const noexcept { return outcome->result; }
};

}  // namespace

QCoro::Task<int> dialogResult(QDialog *dialog) {
  auto outcome = std::make_shared<DialogOutcome>();
  if (!dialog) co_return QDialog::Rejected;
  QObject::connect(dialog, &QDialog::finished, dialog, [outcome](int code) { outcome->finish(code); });
  QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome->finish(QDialog::Rejected); });
  const int result = co_await DialogOutcomeAwaiter{outcome};
  co_return result;
}

}  // namespace tarvolo
