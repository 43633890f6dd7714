#pragma once

#include "style/widget_styles.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolo {

class AppBarLeading;
class AppBarRow;
class AppBarTitle;
class CustomSliverAppBarCubit;

// Where the floating bar's top goes (viewport coordinates) after the content
// scrolled by `scrollDelta` (positive: towards the end): it scrolls away with
// the content, comes back as soon as the user scrolls up, and is never above
// where it sits as the page's first item (`naturalTop`). `height` is the bar's.
double floatingBarTop(double previousTop, double scrollDelta, double naturalTop, double height);

// The top bar that is the first item of a scrolling page and floats: put it
// first in the page's content. It reserves the bar's 80 of height there and
// shows the bar over the enclosing scroll area's viewport, moving it with the
// scrolling; outside a scroll area the bar simply sits in place. Transparent;
// leading `AppBarLeading`, title `AppBarTitle`, then the actions.
class CustomSliverAppBarWidget : public QWidget {
  Q_OBJECT
 public:
  CustomSliverAppBarWidget(QString title, QList<QWidget *> actions, bool showBackButton, QWidget *parent = nullptr);
  CustomSliverAppBarWidget(const style::AppBar &st, QString title, QList<QWidget *> actions, bool showBackButton,
                           QWidget *parent = nullptr);
  ~CustomSliverAppBarWidget() override;

  void setOnBack(std::function<void()> onBack);

  // The visible bar (a child of the scroll area's viewport once attached).
  QWidget *bar() const;
  AppBarLeading *leading() const;
  AppBarTitle *titleWidget() const;
  CustomSliverAppBarCubit *cubit() const { return cubit_; }
  QAbstractScrollArea *scrollArea() const { return area_; }
  // The bar's top in its parent's coordinates.
  double barTop() const { return top_; }

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void attach();
  void detach();
  void onScrolled(int value);
  double naturalTop() const;
  void placeBar();

  style::AppBar st_;
  CustomSliverAppBarCubit *cubit_ = nullptr;
  QPointer<AppBarRow> row_;  // may live in the viewport, which can go first
  QPointer<QAbstractScrollArea> area_;
  QPointer<QWidget> viewport_;  // area_'s viewport while attached
  int lastValue_ = 0;
  double top_ = 0;
};

}  // namespace tarvolo
