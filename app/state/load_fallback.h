#pragma once

#include "state/load_failure.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace tarvolo {

// One part of a load whose failure costs only that part (one ticker among
// several, a side chart) rather than the whole load: awaits `task` and hands
// back its value, or none when it failed. The failure is written to the log
// as `logLine` followed by its details, once and without a crash report; the
// caller reads the none as that part's empty form. A stop (the load was
// superseded or its holder closed) is no failure: it goes on to the caller,
// so the rest of the load stops too. Await such parts one after another: a
// stop thrown out of one of several parts started together would leave its
// siblings unawaited.
//
//   const auto fetch = [&] { return companies_.fetchCompany(ticker); };
//   auto found = valueOrNone(startUnder(stop, fetch), QStringLiteral("Error fetching company %1: ").arg(ticker));
//   if (const std::optional<std::optional<Company>> company = co_await std::move(found); company && *company) ...
template <class T>
QCoro::Task<std::optional<T>> valueOrNone(QCoro::Task<T> task, QString logLine) {
  std::exception_ptr failure;
  try {
    co_return co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  if (load_detail::isCancellation(failure)) std::rethrow_exception(failure);
  LoadFailure how(std::move(logLine));
  how.report = false;
  load_detail::tell(how, failure);
  co_return std::nullopt;
}

}  // namespace tarvolo
