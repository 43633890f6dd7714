#pragma once

#include <QObject>

#include <functional>

class QVariantAnimation;

namespace tarvolo::charts {

// Progress 0..1 of a chart's data animation, driven by a QVariantAnimation
// (linear). `onFrame` runs on every step (the widget repaints there).
class ChartAnimator : public QObject {
  Q_OBJECT
 public:
  explicit ChartAnimator(std::function<void()> onFrame, QObject *parent = nullptr);
  ~ChartAnimator() override;

  // Starts again from 0; a duration of 0 or below jumps to the end.
  void start(int durationMs);
  void finish();
  bool isRunning() const;
  double progress() const { return progress_; }

 private:
  QVariantAnimation *animation_;
  std::function<void()> onFrame_;
  double progress_ = 1;
};

}  // namespace tarvolo::charts
