#pragma once

#include <stdexcept>
#include <stop_token>

namespace tarvolo {

// The stop token of the request being started on this thread. A holder's
// load lane opens a scope around the call that creates its task; the tasks
// are eager, so the backend client (and a one-shot worker) read the token
// while they are created and keep it for the whole request:
//
//   StopScope scope(ticket.stopToken());
//   QCoro::Task<User> task = users.getProfile();  // its request stops with the ticket
//
// Work that several callers share (a cached list's request in flight) runs
// under an empty scope, so that no single caller's stop ends it.
class StopScope {
 public:
  explicit StopScope(std::stop_token token);
  ~StopScope();
  StopScope(const StopScope &) = delete;
  StopScope &operator=(const StopScope &) = delete;

 private:
  std::stop_token previous_;
};

// The token of the innermost scope on this thread; one that never stops when
// there is none.
std::stop_token currentStopToken();

// A request or a worker's task that ended because its stop token was
// triggered (a newer request of the lane, or its holder's close). Nobody
// shows it: the answer it would have given is no longer wanted.
class OperationCancelled : public std::runtime_error {
 public:
  OperationCancelled() : std::runtime_error("Request cancelled") {}
};

// Creates a task with `token` as the current stop token: the second and
// later requests of a load made of several steps, whose coroutine resumes
// outside the scope its first request was made in.
//
//   const auto next = [&] { return service.getTrades(ids); };
//   QCoro::Task<Trades> trades = startUnder(stop, next);
//   s.trades = co_await std::move(trades);
template <class Make>
auto startUnder(const std::stop_token &token, Make &make) {
  StopScope scope(token);
  return make();
}

// Throws OperationCancelled when `token` has been triggered.
inline void throwIfStopped(const std::stop_token &token) {
  if (token.stop_requested()) throw OperationCancelled();
}

}  // namespace tarvolo
