#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tarvolo {

// One of several tasks started together whose first failure fails the whole:
// awaits `task` and hands back its value, or none when it failed, keeping
// the failure in `firstFailure` unless an earlier one is there. Awaiting each
// task this way before rethrowing leaves none of them unawaited:
//
//   auto metricsTask = service.getKeyMetrics(ticker);
//   auto ratiosTask = service.getFinancialRatios(ticker);
//   std::exception_ptr failure;
//   auto metrics = co_await settle(std::move(metricsTask), failure);
//   auto ratios = co_await settle(std::move(ratiosTask), failure);
//   if (failure) std::rethrow_exception(failure);
template <class T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::exception_ptr &firstFailure) {
  try {
    co_return co_await std::move(task);
  } catch (...) {
    if (!firstFailure) firstFailure = std::current_exception();
  }
  co_return std::nullopt;
}

}  // namespace tarvolo
