#pragma once

#include <QObject>
#include <QPointer>

#include <QHash>
#include <QList>

class QAbstractScrollArea;

namespace tarvolo {

// An observable flag that views listen to.
class VisibilityFlag : public QObject {
  Q_OBJECT
 public:
  explicit VisibilityFlag(bool value, QObject *parent = nullptr) : QObject(parent), value_(value) {}
  bool value() const { return value_; }
  void setValue(bool value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT valueChanged(value_);
  }

 Q_SIGNALS:
  void valueChanged(bool value);

 private:
  bool value_;
};

// Turns the scrolling of one scrollable area into a shown/hidden flag for a
// navigation bar: scrolling by the user towards the end hides it, towards
// the start shows it. The owner attaches the area it watches.
class HideNavbar : public QObject {
  Q_OBJECT
 public:
  explicit HideNavbar(QObject *parent = nullptr);
  ~HideNavbar() override;

  // The scroll controller: the areas attached to it. With anything but
  // exactly one attached, scrolling changes nothing.
  void attach(QAbstractScrollArea *area);
  void detach(QAbstractScrollArea *area);
  int attachedCount() const;

  // True at creation.
  VisibilityFlag &visible() { return *visible_; }
  const VisibilityFlag &visible() const { return *visible_; }

  // One scroll notification: `delta` > 0 towards the end, < 0 towards the
  // start, 0 without a direction; `byUser` false for programmatic scrolls.
  void onScroll(int delta, bool byUser = true);

  void dispose();

 private:
  QList<QPointer<QAbstractScrollArea>> areas_;
  VisibilityFlag *visible_ = nullptr;
  QHash<QObject *, int> lastValues_;
  bool userScrolling_ = false;
};

}  // namespace tarvolo
