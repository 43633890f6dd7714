#include "widgets/navigation/app_bar_row.h"

#include "widgets/navigation/app_bar_title.h"

#include <QEvent>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace tarvolo {

AppBarRow::AppBarRow(const style::AppBar &st, QWidget *leading, AppBarTitle *title, QList<QWidget *> actions,
                     QWidget *parent)
    : QWidget(parent), st_(st), leading_(leading), title_(title), actions_(std::move(actions)) {
  setAttribute(Qt::WA_TranslucentBackground, true);
  setAutoFillBackground(false);
  if (leading_) leading_->setParent(this);
  if (title_) title_->setParent(this);
  for (QWidget *a : actions_) {
    if (a) a->setParent(this);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::lround(st_.height)));
}

QSize AppBarRow::sizeHint() const { return {0, int(std::lround(st_.height))}; }

void AppBarRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

bool AppBarRow::event(QEvent *event) {
  if (event->type() == QEvent::LayoutRequest) layoutChildren();
  return QWidget::event(event);
}

void AppBarRow::layoutChildren() {
  const int h = height();
  const int pad = int(std::lround(st_.sidePadding));
  int left = pad;
  if (leading_ && leading_->sizeHint().width() > 0) {
    const int lw = std::max(leading_->sizeHint().width(), int(std::lround(st_.leadingWidth)));
    if (leading_->sizePolicy().verticalPolicy() == QSizePolicy::Fixed) {
      // A fixed-size element (the plain back arrow) is centred in its slot.
      const QSize s = leading_->sizeHint();
      leading_->setGeometry(left + (lw - s.width()) / 2, (h - s.height()) / 2, s.width(), s.height());
    } else {
      leading_->setGeometry(left, 0, lw, h);
    }
    left += lw;
  } else if (leading_) {
    leading_->setGeometry(left, 0, 0, 0);
  }
  int right = width() - pad;
  const int gap = int(std::lround(st_.actionGap));
  for (auto it = actions_.crbegin(); it != actions_.crend(); ++it) {
    QWidget *a = *it;
    if (!a || a->isHidden()) continue;
    const QSize s = a->sizeHint().boundedTo(QSize(width(), h));
    right -= s.width();
    a->setGeometry(right, (h - s.height()) / 2, s.width(), s.height());
    right -= gap;
  }
  if (title_) {
    // Centred on the bar; where a side reaches past the centre line, the
    // title keeps to the free space symmetrically about the centre.
    const int want = title_->sizeHint().width();
    const int th = title_->sizeHint().height();
    const int centre = width() / 2;
    const int half = std::max(0, std::min({want / 2 + 1, centre - left, right - centre}));
    title_->setGeometry(centre - half, (h - th) / 2, 2 * half, th);
  }
  // Only the bar's own elements take the mouse: a bar floating over a
  // scrolled page shows the content through its empty stretches, and a click
  // there must reach that content (a tab chip under the arrow's row).
  QRegion hit;
  for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (!w->isHidden() && !w->geometry().isEmpty()) hit += w->geometry();
  }
  if (hit.isEmpty()) clearMask();
  else setMask(hit);
}

}  // namespace tarvolo
