#pragma once

#include "environment/environment.h"
#include "state/safe_cubit.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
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

}  // namespace tarvolo
