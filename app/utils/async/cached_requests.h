#pragma once

#include "utils/async/shared_request.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tarvolo {

// Freshness of the in-memory caches: at most 300 seconds old. A time stamp in
// the future counts as fresh; no time stamp is not fresh.
bool isCacheFresh(const std::optional<std::chrono::system_clock::time_point> &stamp,
                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// The same with another freshness (a time stamp in the future counts as fresh).
bool isCacheFresh(const std::optional<std::chrono::system_clock::time_point> &stamp,
                  std::chrono::system_clock::time_point now, std::chrono::microseconds freshness);

// The in-memory cache of a service: per key the last value with the time it
// arrived (fresh for 300 s, see isCacheFresh) and the request in flight.
// `get` answers a fresh value at once, else joins the request in flight for
// the key, else starts one. A finished request answers its waiters; it stores
// its value only when no clear or remove of its key came in between (each key
// has a generation that those bump), and forgets itself only if it is still
// the key's request (a clear lets a newer one take the key). A failure
// reaches every waiter and leaves the cached values as they were.
template <typename T>
class CachedRequests {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `freshness`: how long a value is answered without asking again (300 s
  // unless the cache says otherwise).
  explicit CachedRequests(std::chrono::microseconds freshness = std::chrono::seconds(300)) : freshness_(freshness) {}

  std::optional<T> cached(const QString &key) const { return cached(key, freshness_); }

  QCoro::Task<T> get(QString key, std::function<QCoro::Task<T>()> fetch) {
    QCoro::Task<T> task = get(std::move(key), std::move(fetch), freshness_);
    T value = co_await std::move(task);
    co_return value;
  }

  // The same with the caller's own freshness. A zero freshness only joins the
  // request in flight: no value is answered from the cache, and the value of
  // a request it starts is not kept.
  QCoro::Task<T> get(QString key, std::function<QCoro::Task<T>()> fetch, std::chrono::microseconds freshness) {
    const bool keep = freshness > std::chrono::microseconds::zero();
    if (keep) {
      if (auto value = cached(key, freshness)) co_return *value;
    }
    std::shared_ptr<SharedRequest<T>> request;
    if (const auto pending = requests_.find(key); pending != requests_.end() && !pending->second->isStopping()) {
      request = pending->second;
    } else {
      auto slot = std::make_shared<std::weak_ptr<SharedRequest<T>>>();
      CachedRequests *cache = this;
      const std::uint64_t generation = generationOf(key);
      request = SharedRequest<T>::start([cache, key, fetch = std::move(fetch), slot, keep, generation]() -> QCoro::Task<T> {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
          value.emplace(co_await fetch());
        } catch (...) {
          failure = std::current_exception();
        }
        cache->finish(key, slot->lock(), keep ? value : std::nullopt, generation);
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*value);
      });
      *slot = request;
      if (!request->isDone()) requests_[key] = request;
    }
    T value = co_await request->wait();
    co_return value;
  }

  bool hasRequest(const QString &key) const { return requests_.count(key) > 0; }

  void remove(const QString &key) {
    values_.erase(key);
    fetchedAt_.erase(key);
    requests_.erase(key);
    ++generations_[key];
  }
  void clear() {
    values_.clear();
    fetchedAt_.clear();
    requests_.clear();
    ++clears_;
  }

  // Tests: the clock of the freshness test; empty restores the system clock.
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  std::optional<T> cached(const QString &key, std::chrono::microseconds freshness) const {
    const auto value = values_.find(key);
    const auto stamp = fetchedAt_.find(key);
    if (value == values_.end() || stamp == fetchedAt_.end() || !isCacheFresh(stamp->second, now(), freshness)) return std::nullopt;
    return value->second;
  }

  std::chrono::system_clock::time_point now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

  // A key's generation: bumped by every clear and by a remove of the key.
  std::uint64_t generationOf(const QString &key) const {
    const auto it = generations_.find(key);
    return clears_ + (it == generations_.end() ? 0 : it->second);
  }

  void finish(const QString &key, const std::shared_ptr<SharedRequest<T>> &request, const std::optional<T> &value,
              std::uint64_t generation) {
    if (value && generation == generationOf(key)) {
      values_.insert_or_assign(key, *value);
      fetchedAt_[key] = now();
    }
    const auto pending = requests_.find(key);
    if (pending != requests_.end() && pending->second == request) requests_.erase(pending);
  }

  std::map<QString, T> values_;
  std::map<QString, std::chrono::system_clock::time_point> fetchedAt_;
  std::map<QString, std::shared_ptr<SharedRequest<T>>> requests_;
  std::map<QString, std::uint64_t> generations_;
  std::uint64_t clears_ = 0;
  Clock clock_;
  std::chrono::microseconds freshness_;
};

}  // namespace tarvolo
