#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace tarvolo {

// The posting half of QueuedStream (a QObject cannot be a template).
class QueuedStreamBase : public QObject {
 public:
  using QObject::QObject;

 protected:
  void scheduleDrain();
  void customEvent(QEvent *event) override;
  virtual void drain() = 0;

 private:
  bool scheduled_ = false;
};

// A broadcast stream with queued delivery: an event reaches the listeners
// after the current step of work has finished, on the thread the stream
// lives on; a listener sees only events added after it subscribed; there is
// no replay. Events wait in a ring of reusable slots, so a producer that
// fills a slot in place (`prepare`, then `commit`) allocates nothing once the
// ring and the slots' own buffers have grown to the burst size. Listeners get
// a reference valid only during the call.
template <class T>
class QueuedStream : public QueuedStreamBase {
 public:
  using Listener = std::function<void(const T &)>;

  explicit QueuedStream(QObject *parent = nullptr) : QueuedStreamBase(parent) {}

  // `context` ends the subscription when it is destroyed. Returns an id for cancel().
  int subscribe(QObject *context, Listener listener) {
    listeners_.push_back({++lastListenerId_, QPointer<QObject>(context), context != nullptr, std::move(listener), nextSequence_, false});
    return lastListenerId_;
  }
  void cancel(int id) {
    for (ListenerEntry &entry : listeners_)
      if (entry.id == id) entry.cancelled = true;
  }
  int listenerCount() const {
    int n = 0;
    for (const ListenerEntry &entry : listeners_) n += entry.cancelled || (entry.hasContext && !entry.context) ? 0 : 1;
    return n;
  }

  // A slot at the end of the queue to fill in place; it keeps what its last
  // event left in it. Nothing is queued until commit().
  T &prepare() {
    if (size_ == slots_.size()) grow();
    return slots_[(head_ + size_) % slots_.size()].value;
  }
  void commit() {
    if (closed_) return;
    slots_[(head_ + size_) % slots_.size()].sequence = nextSequence_++;
    ++size_;
    scheduleDrain();
  }
  void add(T value) {
    if (closed_) return;
    prepare() = std::move(value);
    commit();
  }

  // No further events; those already queued are still delivered.
  void close() { closed_ = true; }
  bool isClosed() const { return closed_; }
  std::size_t queued() const { return size_; }

 protected:
  void drain() override {
    while (size_ > 0) {
      // The event moves out of its slot before delivery (a swap, so buffers
      // circulate), since a listener may add to this stream and grow the ring.
      Slot &slot = slots_[head_];
      std::swap(current_, slot.value);
      const std::uint64_t sequence = slot.sequence;
      head_ = (head_ + 1) % slots_.size();
      --size_;
      // Listeners added during this delivery wait for the next event.
      const std::size_t count = listeners_.size();
      for (std::size_t i = 0; i < count; ++i) {
        // A deque: a listener subscribing during the call moves no entry.
        ListenerEntry &entry = listeners_[i];
        if (entry.cancelled) continue;
        if (entry.hasContext && !entry.context) {
          entry.cancelled = true;
          continue;
        }
        if (sequence < entry.since) continue;
        entry.listener(current_);
      }
    }
    std::erase_if(listeners_, [](const ListenerEntry &entry) { return entry.cancelled; });
  }

 private:
  struct Slot {
    T value{};
    std::uint64_t sequence = 0;
  };
  struct ListenerEntry {
    int id = 0;
    QPointer<QObject> context;
    bool hasContext = false;
    Listener listener;
    std::uint64_t since = 0;
    bool cancelled = false;
  };

  void grow() {
    std::vector<Slot> larger(slots_.empty() ? 16 : slots_.size() * 2);
    for (std::size_t i = 0; i < size_; ++i) larger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
    slots_ = std::move(larger);
    head_ = 0;
  }

  std::vector<Slot> slots_;
  T current_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::deque<ListenerEntry> listeners_;
  int lastListenerId_ = 0;
  bool closed_ = false;
};

}  // namespace tarvolo
