#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace tarvolo {

// Starts a coroutine that nobody awaits. An exception escaping it is caught
// here, reported to the crash reporter with its stack and logged; the app goes on.
void fireAndForget(QCoro::Task<> task);

// Same for a coroutine produced by a callable (keeps captures alive).
void fireAndForget(std::function<QCoro::Task<>()> start);

}  // namespace tarvolo
