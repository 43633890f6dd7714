#pragma once

#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tarvolo {

// The one try / await / check / fail block of the state holders. A holder's
// coroutine writes
//
//   const std::optional<User> user = co_await guardedCall(this, users_.getUserById(id), onFailure);
//   if (!user) co_return;  // it failed (and `onFailure` ran), or the holder is gone
//   emit(...);             // the holder is alive here: nothing was awaited since
//
// `work` is awaited; when the holder was closed or destroyed meanwhile the
// result is none and nothing of the holder is touched (not even
// `onFailure`); when `work` threw, `onFailure(std::exception_ptr)` runs (it
// logs, reports and emits the holder's error state) and the result is none;
// otherwise the result is the value. For a `Task<>` the result is true on
// success and false otherwise.
//
// `onFailure` is a plain callable taken by value, not a std::function, so an
// awaited call builds no converted temporary (GCC 12 destroys those twice).
template <typename Holder, typename T, typename OnFailure>
  requires(!std::is_void_v<T>)
QCoro::Task<std::optional<T>> guardedCall(Holder *holder, QCoro::Task<T> work, OnFailure onFailure) {
  CubitGuard<Holder> guard(holder);
  std::optional<T> value;
  std::exception_ptr failure;
  try {
    value.emplace(co_await std::move(work));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return std::nullopt;
  if (failure) {
    onFailure(failure);
    co_return std::nullopt;
  }
  co_return value;
}

template <typename Holder, typename OnFailure>
QCoro::Task<bool> guardedCall(Holder *holder, QCoro::Task<> work, OnFailure onFailure) {
  CubitGuard<Holder> guard(holder);
  std::exception_ptr failure;
  try {
    co_await std::move(work);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return false;
  if (failure) {
    onFailure(failure);
    co_return false;
  }
  co_return true;
}

}  // namespace tarvolo
