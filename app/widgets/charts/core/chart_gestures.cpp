/*
 * Translates Qt mouse, wheel and pinch events into chart gesture events, returning nothing when an
 * event means no pan or zoom. A drag needs press before move, as move reports the distance from
 * the last stored position. Wheel and native zoom events each stand alone with a previous scale of
 * 1, while a pinch carries its running total from call to call.
 */
#include "widgets/charts/core/chart_gestures.h"

#include <QAbstractScrollArea>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace tarvolo::charts {

bool wheelZoomsChart(const QWidget *chart, const QWheelEvent &e) {
  if (chart->hasFocus() || e.modifiers().testFlag(Qt::ControlModifier)) return true;
  for (const QWidget *w = chart->parentWidget(); w; w = w->parentWidget()) {
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
    // Only an ancestor that can really scroll vertically claims the wheel: its bar is not switched
    // off and its content exceeds the view.
    if (area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
      return false;
  }
  return true;
}

std::optional<ChartGestureEvent> GestureTracker::press(const QMouseEvent &e, QSizeF) {
  if (e.button() != Qt::LeftButton) return std::nullopt;
  dragging_ = true;
  last_ = e.position();
  return std::nullopt;
}

std::optional<ChartGestureEvent> GestureTracker::move(const QMouseEvent &e, QSizeF chartSize) {
  // The button state is checked too, so a release that went unreported does not leave the chart
  // panning.
  if (!dragging_ || !(e.buttons() & Qt::LeftButton)) return std::nullopt;
  ChartGestureEvent g;
  g.kind = ChartGestureEvent::Kind::scaleUpdate;
  g.pointerCount = 1;
  g.focalPointDelta = e.position() - last_;
  g.focalPoint = e.position();
  g.chartSize = chartSize;
  last_ = e.position();
  return g;
}

std::optional<ChartGestureEvent> GestureTracker::doubleClick(const QMouseEvent &e, QSizeF chartSize) {
  ChartGestureEvent g;
  g.kind = ChartGestureEvent::Kind::doubleTap;
  g.focalPoint = e.position();
  g.chartSize = chartSize;
  return g;
}

std::optional<ChartGestureEvent> GestureTracker::wheel(const QWheelEvent &e, QSizeF chartSize) {
  const double notches = e.angleDelta().y() / 120.0;
  if (notches == 0) return std::nullopt;
  ChartGestureEvent g;
  g.kind = ChartGestureEvent::Kind::scaleUpdate;
  g.pointerCount = 2;
  // Powers make opposite turns cancel: with a step of 0.1, two notches up give 1.21 and two down
  // give 1/1.21.
  const double s = std::pow(1 + wheelStep_, notches);
  g.scale = {s, s};
  g.focalPoint = e.position();
  g.chartSize = chartSize;
  return g;
}

std::optional<ChartGestureEvent> GestureTracker::gesture(QEvent *e, QSizeF chartSize, const QWidget *widget) {
  if (e->type() == QEvent::NativeGesture) {
    auto *ng = static_cast<QNativeGestureEvent *>(e);
    if (ng->gestureType() != Qt::ZoomNativeGesture) return std::nullopt;
    ChartGestureEvent g;
    g.kind = ChartGestureEvent::Kind::scaleUpdate;
    g.pointerCount = 2;
    // The zoom value is a change relative to the last event, so 0.05 becomes a scale of 1.05.
    g.scale = {1 + ng->value(), 1 + ng->value()};
    g.focalPoint = ng->position();
    g.chartSize = chartSize;
    return g;
  }
  if (e->type() == QEvent::Gesture) {
    auto *ge = static_cast<QGestureEvent *>(e);
    auto *pinch = static_cast<QPinchGesture *>(ge->gesture(Qt::PinchGesture));
    if (!pinch) return std::nullopt;
    ge->accept(pinch);
    if (pinch->state() == Qt::GestureStarted) pinchTotal_ = 1;
    if (!(pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) return std::nullopt;
    // Totals of 1.2 and then 1.5 are sent as previous and current scale, a relative zoom of 1.25.
    const double previous = pinchTotal_;
    pinchTotal_ = pinch->totalScaleFactor();
    if (previous <= 0) return std::nullopt;
    ChartGestureEvent g;
    g.kind = ChartGestureEvent::Kind::scaleUpdate;
    g.pointerCount = 2;
    g.previousScale = {previous, previous};
    g.scale = {pinchTotal_, pinchTotal_};
    g.focalPoint = widget ? QPointF(widget->mapFromGlobal(pinch->centerPoint())) : pinch->centerPoint();
    g.chartSize = chartSize;
    return g;
  }
  return std::nullopt;
}

}  // namespace tarvolo::charts
