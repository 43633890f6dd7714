/*
 * Floats a bar over a scrolling page while this widget keeps its place in the content. On show,
 * attach looks for the enclosing scroll area and moves the row into its viewport; from then on
 * scroll bar changes update top_ and placeBar applies it. The row is thus no longer a child of
 * this widget, so showing, hiding and deleting it are done by hand, and row_ turns null if the
 * viewport is destroyed first.
 */
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include "widgets/focus/keyboard_navigation.h"
#include "widgets/navigation/app_bar_cubits.h"
#include "widgets/navigation/app_bar_leading.h"
#include "widgets/navigation/app_bar_row.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/back_icon_button.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tarvolo {

double floatingBarTop(double previousTop, double scrollDelta, double naturalTop, double height) {
  // With a height of 80, a hidden bar at -80 and a scroll of -20, the bar comes to -60 at once,
  // however far down the page is.
  const double floated = std::clamp(previousTop - scrollDelta, -height, 0.0);
  // A bar whose natural top is 12 rests at 12 at the start of the page, although the clamp stops
  // at 0.
  return std::max(floated, naturalTop);
}

CustomSliverAppBarWidget::CustomSliverAppBarWidget(QString title, QList<QWidget *> actions, bool showBackButton,
                                                   QWidget *parent)
    : CustomSliverAppBarWidget(style::kSliverAppBar, std::move(title), std::move(actions), showBackButton, parent) {}

CustomSliverAppBarWidget::CustomSliverAppBarWidget(const style::AppBar &st, QString title, QList<QWidget *> actions,
                                                   bool showBackButton, QWidget *parent)
    : QWidget(parent), st_(st), cubit_(new CustomSliverAppBarCubit(this)) {
  setAttribute(Qt::WA_TranslucentBackground, true);
  setAutoFillBackground(false);
  auto *leading = new AppBarLeading(st_, showBackButton);
  row_ = new AppBarRow(st_, leading, new AppBarTitle(st_, std::move(title)), std::move(actions), this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::lround(st_.height)));
}

// A bar that is still our child is left to the base destructor.
CustomSliverAppBarWidget::~CustomSliverAppBarWidget() {
  cubit_->closeNow();
  // The bar may live in the scroll area's viewport: it goes with us.
  if (row_ && row_->parent() != this) delete row_.data();
}

void CustomSliverAppBarWidget::setOnBack(std::function<void()> onBack) {
  leading()->setOnBack(std::move(onBack));
  // Alt+Left does what the back arrow does while the arrow is shown.
  if (BackIconButton *back = leading()->backButton()) {
    // The guard makes the action do nothing once the button is gone; click() takes the same path
    // as the mouse and so reads the current callback.
    QPointer<BackIconButton> button(back);
    KeyboardNavigation::setBackAction(back, [button] {
      if (button) button->click();
    });
  }
}

QWidget *CustomSliverAppBarWidget::bar() const { return row_; }

// The cast holds because the constructor passes an AppBarLeading to the row in every case.
AppBarLeading *CustomSliverAppBarWidget::leading() const { return static_cast<AppBarLeading *>(row_->leading()); }

AppBarTitle *CustomSliverAppBarWidget::titleWidget() const { return row_->title(); }

QSize CustomSliverAppBarWidget::sizeHint() const { return {0, int(std::lround(st_.height))}; }

void CustomSliverAppBarWidget::attach() {
  if (!row_) return;
  QAbstractScrollArea *found = nullptr;
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    if (auto *a = qobject_cast<QAbstractScrollArea *>(w)) {
      // An area that holds this widget outside its viewport does not scroll it, so the search goes
      // on outwards.
      if (a->viewport()->isAncestorOf(this)) {
        found = a;
        break;
      }
    }
  }
  // Showing again in the same area keeps top_ and does not connect the scroll bar twice.
  if (found == area_) {
    placeBar();
    return;
  }
  // Must come before area_ is set, as it clears that field and disconnects the old area.
  detach();
  area_ = found;
  if (!area_) {
    placeBar();
    return;
  }
  viewport_ = area_->viewport();
  row_->setParent(viewport_);
  // Changing the parent hides a widget, so it has to be shown again.
  row_->show();
  viewport_->installEventFilter(this);
  QScrollBar *bar = area_->verticalScrollBar();
  lastValue_ = bar->value();
  connect(bar, &QScrollBar::valueChanged, this, &CustomSliverAppBarWidget::onScrolled);
  // Content already scrolled by 300 starts an 80 high bar at -80, just out of sight, so the first
  // scroll upwards reveals it.
  top_ = naturalTop() > 0 ? naturalTop() : std::max(-st_.height, naturalTop());
  placeBar();
}

void CustomSliverAppBarWidget::detach() {
  if (viewport_) viewport_->removeEventFilter(this);
  if (area_) disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
  area_ = nullptr;
  viewport_ = nullptr;
  if (row_ && row_->parent() != this) {
    row_->setParent(this);
    row_->show();
  }
  top_ = 0;
}

double CustomSliverAppBarWidget::naturalTop() const {
  if (!viewport_) return 0;
  // Negative once the content has scrolled this widget past the viewport's top edge.
  return mapTo(viewport_, QPoint(0, 0)).y();
}

void CustomSliverAppBarWidget::onScrolled(int value) {
  const int delta = value - lastValue_;
  lastValue_ = value;
  top_ = floatingBarTop(top_, delta, naturalTop(), st_.height);
  placeBar();
}

void CustomSliverAppBarWidget::placeBar() {
  if (!row_) return;
  if (!viewport_) {
    row_->setGeometry(0, 0, width(), height());
    return;
  }
  // The first item may sit right of the viewport's edge (content margins).
  const int x = mapTo(viewport_, QPoint(0, 0)).x();
  row_->setGeometry(x, int(std::lround(top_)), width(), int(std::lround(st_.height)));
  // The content is a sibling in the viewport and would otherwise be able to cover the bar.
  row_->raise();
}

bool CustomSliverAppBarWidget::eventFilter(QObject *watched, QEvent *event) {
  // Only the viewport is looked at here: while the scroll area is being
  // destroyed its viewport still sends events, but the area is no longer one.
  if (viewport_ && watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    // A layout change can push the natural place down; the bar follows it but is not moved up
    // here.
    top_ = std::max(top_, naturalTop());
    placeBar();
  }
  return QWidget::eventFilter(watched, event);
}

void CustomSliverAppBarWidget::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  attach();
  // Undoes hideEvent, since a bar in the viewport does not follow this widget's visibility.
  if (row_) row_->show();
}

void CustomSliverAppBarWidget::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (viewport_ && row_) row_->hide();
}

void CustomSliverAppBarWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // A hidden widget can wait, as showEvent attaches it.
  if (event->type() == QEvent::ParentChange && isVisible()) attach();
}

void CustomSliverAppBarWidget::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  // Sent when this widget moves within its parent, for example after new content margins, which
  // change the bar's x.
  if (viewport_) placeBar();
}

void CustomSliverAppBarWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeBar();
}

}  // namespace tarvolo
