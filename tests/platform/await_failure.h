#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

namespace tarvolo {

namespace detail {
template <typename T>
QCoro::Task<QString> failureText(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception &e) {
    co_return QString::fromUtf8(e.what());
  } catch (...) {
    co_return QStringLiteral("unknown error");
  }
  co_return QString();
}

template <typename T>
QCoro::Task<std::optional<T>> valueOrFailure(QCoro::Task<T> task, QString *failure) {
  try {
    co_return co_await std::move(task);
  } catch (const std::exception &e) {
    *failure = QString::fromUtf8(e.what());
  } catch (...) {
    *failure = QStringLiteral("unknown error");
  }
  co_return std::nullopt;
}
}  // namespace detail

// Waits for a task and gives the text of the exception it ended with, or an
// empty text when it succeeded. (QCoro::waitFor never returns from a task
// that throws.)
template <typename T>
QString awaitFailure(QCoro::Task<T> task) {
  return QCoro::waitFor(detail::failureText(std::move(task)));
}

// Waits for a task's value; when it throws, gives nothing and puts the
// exception's text in `failure`.
template <typename T>
std::optional<T> awaitValue(QCoro::Task<T> task, QString &failure) {
  failure.clear();
  return QCoro::waitFor(detail::valueOrFailure(std::move(task), &failure));
}

}  // namespace tarvolo
