/*
 * Keeps a current token per thread that a scope swaps in and its destructor restores, so scopes
 * must end innermost first.
 */
#include "utils/async/stop_scope.h"

#include <utility>

namespace tarvolo {

namespace {
thread_local std::stop_token currentToken;
}  // namespace

StopScope::StopScope(std::stop_token token) : previous_(std::exchange(currentToken, std::move(token))) {}

StopScope::~StopScope() { currentToken = std::move(previous_); }

std::stop_token currentStopToken() { return currentToken; }

}  // namespace tarvolo
