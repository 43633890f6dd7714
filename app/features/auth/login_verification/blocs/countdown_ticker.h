#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace tarvolo {

// A periodic tick, as the verification countdown needs it. The app uses a
// QTimer; tests step a manual ticker by hand.
class CountdownTicker {
 public:
  virtual ~CountdownTicker() = default;
  // Starts ticking every `period`, replacing an earlier start.
  virtual void start(std::chrono::milliseconds period, std::function<void()> onTick) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class TimerCountdownTicker : public CountdownTicker {
 public:
  TimerCountdownTicker();
  ~TimerCountdownTicker() override;
  void start(std::chrono::milliseconds period, std::function<void()> onTick) override;
  void stop() override;
  bool isActive() const override;

 private:
  std::unique_ptr<QTimer> timer_;
  std::function<void()> onTick_;
};

}  // namespace tarvolo
