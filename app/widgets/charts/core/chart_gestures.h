#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

class QEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace tarvolo::charts {

// A pointer gesture over a chart in the form the range logic reads it:
// double taps, and scale updates that either pan (one pointer) or pinch (two
// or more). Scales are cumulative since the gesture began, per axis.
struct ChartGestureEvent {
  enum class Kind { other, doubleTap, scaleUpdate };
  Kind kind = Kind::other;
  int pointerCount = 1;
  QPointF focalPointDelta;        // movement since the previous scale update
  QPointF previousScale{1, 1};    // horizontal and vertical scale of the previous update
  QPointF scale{1, 1};            // and of this one
  QPointF focalPoint;             // widget coordinates
  QSizeF chartSize;               // the plot's size in pixels
};

// Whether the wheel over `chart` zooms it. Inside a page that scrolls the
// wheel scrolls the page, unless the chart holds the keyboard focus (a click
// on it gives it) or Ctrl is held; a chart in no scrolling page always zooms.
bool wheelZoomsChart(const QWidget *chart, const QWheelEvent &e);

// Turns Qt input over a chart into gesture events: a left-button drag pans,
// the wheel and pinches (QPinchGesture, QNativeGestureEvent zoom) scale, a
// double click is a double tap.
class GestureTracker {
 public:
  explicit GestureTracker(double wheelStep) : wheelStep_(wheelStep) {}

  std::optional<ChartGestureEvent> press(const QMouseEvent &e, QSizeF chartSize);
  std::optional<ChartGestureEvent> move(const QMouseEvent &e, QSizeF chartSize);
  void release() { dragging_ = false; }
  std::optional<ChartGestureEvent> doubleClick(const QMouseEvent &e, QSizeF chartSize);
  std::optional<ChartGestureEvent> wheel(const QWheelEvent &e, QSizeF chartSize);
  // QEvent::Gesture (pinch) and QEvent::NativeGesture (zoom); empty for others.
  std::optional<ChartGestureEvent> gesture(QEvent *e, QSizeF chartSize, const QWidget *widget);

  bool isDragging() const { return dragging_; }

 private:
  double wheelStep_;
  bool dragging_ = false;
  QPointF last_;
  double pinchTotal_ = 1;
};

}  // namespace tarvolo::charts
