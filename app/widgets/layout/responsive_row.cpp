/*
 * Sets the direction of a box layout by the width of the top-level window, not of the row. Showing
 * the row, resizing it and resizing the window all end in updateDirection.
 */
#include "widgets/layout/responsive_row.h"

#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>

namespace tarvolo {

ResponsiveRow::ResponsiveRow(int spacing, QWidget *parent, int wideWidth) : QWidget(parent), wideWidth_(wideWidth) {
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(spacing);
}

void ResponsiveRow::addColumn(QWidget *column) { layout_->addWidget(column, 1, Qt::AlignTop); }

bool ResponsiveRow::isStacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

void ResponsiveRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  updateDirection();
}

void ResponsiveRow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QWidget *top = window();
  // After a move to another window the filter has to follow. A row that is itself the window needs
  // none, since its resizeEvent already covers it.
  if (top != watchedWindow_.data()) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    if (top && top != this) top->installEventFilter(this);
  }
  updateDirection();
}

bool ResponsiveRow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == watchedWindow_.data() && event->type() == QEvent::Resize) updateDirection();
  return QWidget::eventFilter(watched, event);
}

void ResponsiveRow::updateDirection() {
  const QWidget *top = window();
  // With the default limit, 1023 stacks the columns and 1024 sets them side by side.
  const bool narrow = top && top->width() < wideWidth_;
  const QBoxLayout::Direction wanted = narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (layout_->direction() != wanted) layout_->setDirection(wanted);
}

}  // namespace tarvolo
