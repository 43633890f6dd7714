#include "features/auth/login_verification/blocs/countdown_ticker.h"

#include <QTimer>

namespace tarvolo {

TimerCountdownTicker::TimerCountdownTicker() : timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
    // The handler may stop the ticker; keep it alive while it runs.
    auto tick = onTick_;
    if (tick) tick();
  });
}

TimerCountdownTicker::~TimerCountdownTicker() = default;

void TimerCountdownTicker::start(std::chrono::milliseconds period, std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timer_->start(period);
}

void TimerCountdownTicker::stop() {
  timer_->stop();
  onTick_ = nullptr;
}

bool TimerCountdownTicker::isActive() const { return timer_->isActive(); }

}  // namespace tarvolo
