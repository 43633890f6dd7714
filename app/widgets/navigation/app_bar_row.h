#pragma once

#include "style/widget_styles.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tarvolo {

class AppBarTitle;

// Lays out a bar: the leading element at the start (full height), the actions
// at the end (vertically centred) and the title centred on the whole bar,
// narrowed only where it would run into either side. Transparent, and
// transparent to the mouse outside its elements.
class AppBarRow : public QWidget {
  Q_OBJECT
 public:
  AppBarRow(const style::AppBar &st, QWidget *leading, AppBarTitle *title, QList<QWidget *> actions,
            QWidget *parent = nullptr);

  QWidget *leading() const { return leading_; }
  AppBarTitle *title() const { return title_; }
  const QList<QWidget *> &actions() const { return actions_; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // A child whose size changed (a longer title) asks for a new layout.
  bool event(QEvent *event) override;

 private:
  void layoutChildren();

  style::AppBar st_;
  QWidget *leading_ = nullptr;
  AppBarTitle *title_ = nullptr;
  QList<QWidget *> actions_;
};

}  // namespace tarvolo
