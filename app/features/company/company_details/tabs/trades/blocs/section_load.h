#pragma once

#include "environment/environment.h"
#include "state/safe_cubit.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace tarvolo {

// One section load of a company tab's holder, after its loading flag went
// out: awaits `start()` and, while `ticket` is current (the holder is open
// and no newer request of the lane started), hands the result to `done`. A
// failure of either is logged after `logText`, reported to the crash
// reporter, and its text handed to `failed` while the ticket is current.
template <class Start, class Done, class Failed>
QCoro::Task<> runSectionLoad(RequestTicket ticket, const char *logText, Start start, Done done, Failed failed) {
  std::exception_ptr failure;
  try {
    auto value = co_await start();
    if (!ticket.isCurrent()) co_return;
    done(std::move(value));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  const QString text = exceptionMessage(failure);
  logger().error(QString::fromLatin1(logText) + text);
  try {
    Environment::instance().captureException(failure, currentStackTrace());
  } catch (...) {
    // No environment (a bare test): the log line is all there is.
  }
  if (ticket.isCurrent()) failed(text);
}

// A holder whose state has a loading flag and an error text per section.
// `loadSection` runs one section load on its own lane: it emits the flag
// (clearing the error when `clearError` is set), awaits `start()`, lets
// `apply` write the result into a copy of the state current at that moment,
// and emits it with the flag cleared; on failure it writes the error text
// (when the section has one), lets `onFailure` change the copy, and emits it
// with the flag cleared. A newer request on the lane drops the older answer.
template <class S>
class SectionCubit : public SafeCubit<S> {
 public:
  using SafeCubit<S>::SafeCubit;

 protected:
  using ErrorField = std::optional<QString> S::*;

  template <class Start, class Apply, class OnFailure>
  QCoro::Task<> loadSection(int lane, bool S::*loading, ErrorField error, bool clearError, const char *logText, Start start,
                            Apply apply, OnFailure onFailure) {
    RequestTicket ticket = this->startRequest(lane);
    S next = this->state();
    next.*loading = true;
    if (error && clearError) (next.*error).reset();
    this->emit(std::move(next));
    // Named before the await: GCC 12 destroys a lambda made inside a
    // co_await operand twice, and these own copies of `apply` and
    // `onFailure` (which may hold the ticker's text).
    auto done = [this, loading, apply = std::move(apply)](auto value) {
      S loaded = this->state();
      apply(loaded, std::move(value));
      loaded.*loading = false;
      this->emit(std::move(loaded));
    };
    auto failed = [this, loading, error, onFailure = std::move(onFailure)](const QString &text) {
      S withError = this->state();
      if (error) withError.*error = text;
      onFailure(withError);
      withError.*loading = false;
      this->emit(std::move(withError));
    };
    co_await runSectionLoad(std::move(ticket), logText, std::move(start), std::move(done), std::move(failed));
  }

  template <class Start, class Apply>
  QCoro::Task<> loadSection(int lane, bool S::*loading, ErrorField error, bool clearError, const char *logText, Start start,
                            Apply apply) {
    auto keep = [](S &) {};
    return loadSection(lane, loading, error, clearError, logText, std::move(start), std::move(apply), std::move(keep));
  }
};

}  // namespace tarvolo
