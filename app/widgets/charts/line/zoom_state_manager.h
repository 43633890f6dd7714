#pragma once

#include <QObject>

#include <functional>
#include <map>

namespace tarvolo {

// The zoom of a line chart: the ranges of both axes in normalised units
// (0..1 shows the data exactly; wider zooms in). Listeners run after every
// change. No bounds apply: repeated zoom-out narrows a range to nothing and
// then past it.
class ZoomStateManager : public QObject {
  Q_OBJECT
 public:
  using Listener = std::function<void()>;

  explicit ZoomStateManager(QObject *parent = nullptr) : QObject(parent) {}

  double xMin() const { return xMin_; }
  double xMax() const { return xMax_; }
  double yMin() const { return yMin_; }
  double yMax() const { return yMax_; }

  void zoomIn();
  void zoomOut();
  void setRanges(double xMin, double xMax, double yMin, double yMax);
  void reset();

  int addListener(Listener listener);
  void removeListener(int id);
  // Drops every listener; changes after this notify nobody.
  void release();
  bool isReleased() const { return released_; }

 Q_SIGNALS:
  void changed();

 private:
  void notify();

  double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
  bool released_ = false;
};

}  // namespace tarvolo
