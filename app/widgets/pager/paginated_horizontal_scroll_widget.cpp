/*
 * Shows a row of pages through a strip and places them by one number, the strip's position in
 * pages, which is fractional while moving. A finished drag, a sideways wheel turn, an arrow key
 * and a dot click end in animateToPage, whose animation ticks go through setPosition to
 * layoutPages. The cubit is told the page when a move has arrived, or when setPages has to change
 * it, and its state change repaints the dots. So position_ is where the strip is, target_ where it
 * is heading, and currentPage() the last settled page.
 */
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include "themes/theme_context.h"
#include "widgets/pager/blocs/paginated_horizontal_scroll_cubit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvolo {

// The page strip: clips the pages and turns drags and horizontal wheel
// turns that the pages leave alone into paging.
class PagerStrip : public QWidget {
 public:
  explicit PagerStrip(PaginatedHorizontalScrollWidget *owner) : QWidget(owner), owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void resizeEvent(QResizeEvent *) override { owner_->layoutPages(); }
  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) return e->ignore();
    pressX_ = e->position().x();
    pressed_ = true;
    dragging_ = false;
    setFocus(Qt::MouseFocusReason);
  }
  void mouseMoveEvent(QMouseEvent *e) override {
    if (!pressed_) return e->ignore();
    const double dx = e->position().x() - pressX_;
    if (!dragging_ && std::abs(dx) >= QApplication::startDragDistance()) {
      dragging_ = true;
      owner_->dragStarted();
    }
    if (dragging_) owner_->dragMoved(dx);
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    if (!pressed_) return e->ignore();
    pressed_ = false;
    if (dragging_) owner_->dragEnded(e->position().x() - pressX_);
    dragging_ = false;
  }
  // Pixel deltas are used as they are when the device sends them; an angle delta is scaled, so a
  // notch of 120 becomes 120 / 8 * 2 = 30.
  void wheelEvent(QWheelEvent *e) override {
    // Only sideways turns page; vertical ones scroll whatever holds the pager.
    const double dx = !e->pixelDelta().isNull() ? e->pixelDelta().x() : e->angleDelta().x() / 8.0 * 2.0;
    if (std::abs(dx) <= std::abs(double(e->pixelDelta().isNull() ? e->angleDelta().y() : e->pixelDelta().y())) ||
        dx == 0) {
      return e->ignore();
    }
    owner_->wheelMoved(dx);
  }
  void keyPressEvent(QKeyEvent *e) override { owner_->keyPressEvent(e); }

 private:
  PaginatedHorizontalScrollWidget *owner_;
  double pressX_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
};

// The row of page dots.
class PagerDots : public QWidget {
 public:
  explicit PagerDots(PaginatedHorizontalScrollWidget *owner) : QWidget(owner), owner_(owner) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(int(std::ceil(owner_->st_.dotSize)));
  }

  // The slots are centred as one block. With dotSize 8 and dotSpacing 4 a slot is 16 wide, so
  // three dots in a row 200 wide start at (200 - 48) / 2 = 76, and dot 1 is drawn at 76 + 16 + 4 =
  // 96.
  QRectF dotRect(int index) const {
    const auto &st = owner_->st_;
    const double slot = st.dotSize + 2 * st.dotSpacing;
    const double left = (width() - slot * owner_->pageCount()) / 2.0;
    return {left + slot * index + st.dotSpacing, (height() - st.dotSize) / 2.0, st.dotSize, st.dotSize};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const AppTheme &t = themeOf(this);
    const int current = owner_->currentPage();
    for (int i = 0; i < owner_->pageCount(); ++i) {
      p.setBrush(resolveColor(i == current ? owner_->st_.activeDot : owner_->st_.idleDot, t).toQColor());
      p.drawEllipse(dotRect(i));
    }
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    for (int i = 0; i < owner_->pageCount(); ++i) {
      // Grown by the spacing, a dot's area fills its slot, so neighbouring areas meet and a click
      // between two dots still picks one.
      const QRectF hit = dotRect(i).adjusted(-owner_->st_.dotSpacing, -owner_->st_.dotSpacing,
                                             owner_->st_.dotSpacing, owner_->st_.dotSpacing);
      if (hit.contains(e->position())) {
        owner_->animateToPage(i);
        return;
      }
    }
  }

 private:
  PaginatedHorizontalScrollWidget *owner_;
};

PaginatedHorizontalScrollWidget::PaginatedHorizontalScrollWidget(QList<QWidget *> pages, double height,
                                                                 style::Insets itemPadding, bool showIndicator,
                                                                 QWidget *parent)
    : PaginatedHorizontalScrollWidget(style::kPager, std::move(pages), height, itemPadding, showIndicator, parent) {}

PaginatedHorizontalScrollWidget::PaginatedHorizontalScrollWidget(const style::Pager &st, QList<QWidget *> pages,
                                                                 double height, style::Insets itemPadding,
                                                                 bool showIndicator, QWidget *parent)
    : QWidget(parent), st_(st), height_(height), itemPadding_(itemPadding), showIndicator_(showIndicator) {
  cubit_ = new PaginatedHorizontalScrollCubit(this);
  strip_ = new PagerStrip(this);
  strip_->setFixedHeight(int(std::lround(height_)));
  dots_ = new PagerDots(this);
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(st_.settleMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPosition(v.toDouble()); });
  // An animation stopped in mid-flight does not send finished, so an interrupted move reports no
  // page.
  connect(animation_, &QVariantAnimation::finished, this, [this] { onPageChanged(target_); });
  connect(cubit_, &CubitBase::stateChanged, dots_, [this] { dots_->update(); });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip_);
  layout->addSpacing(int(std::lround(st_.indicatorGap)));
  layout->addWidget(dots_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Comes last because it already uses the cubit, the strip, the dots, the animation and the
  // layout.
  setPages(std::move(pages));
}

PaginatedHorizontalScrollWidget::~PaginatedHorizontalScrollWidget() {
  animation_->stop();
  cubit_->closeNow();
}

int PaginatedHorizontalScrollWidget::currentPage() const { return cubit_->currentPage(); }

bool PaginatedHorizontalScrollWidget::dotsShown() const { return showIndicator_ && pageCount() > 1; }

QRectF PaginatedHorizontalScrollWidget::dotRect(int index) const {
  return static_cast<PagerDots *>(dots_)->dotRect(index);
}

void PaginatedHorizontalScrollWidget::setPages(QList<QWidget *> pages) {
  for (QWidget *old : std::as_const(pages_)) {
    // A page that is also in the new list is kept. deleteLater leaves a dropped page alive until
    // control returns to the event loop, so a page's own signal may lead here.
    if (!pages.contains(old)) old->deleteLater();
  }
  pages_ = std::move(pages);
  for (QWidget *page : std::as_const(pages_)) {
    page->setParent(strip_);
    page->show();
  }
  animation_->stop();
  // On page 4 of 5, a new list of 3 pages gives 2. The inner max holds the upper bound at 0 for an
  // empty list, since std::clamp needs a low bound no greater than the high one.
  const int keep = std::clamp(currentPage(), 0, std::max(0, pageCount() - 1));
  position_ = keep;
  target_ = keep;
  if (keep != currentPage()) onPageChanged(keep);
  updateShape();
  layoutPages();
}

void PaginatedHorizontalScrollWidget::updateShape() {
  const bool empty = pages_.isEmpty();
  dots_->setVisible(dotsShown());
  // The gap above the dots goes with them.
  if (auto *gap = layout()->itemAt(1)->spacerItem()) {
    // Item 1 is the spacer the constructor added between strip and dots, so the order there
    // matters. The new size takes effect only once the layout is invalidated.
    gap->changeSize(0, dotsShown() ? int(std::lround(st_.indicatorGap)) : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  layout()->invalidate();
  setVisible(!empty);
  updateGeometry();
}

void PaginatedHorizontalScrollWidget::layoutPages() {
  const double w = strip_->width();
  const double h = strip_->height();
  for (int i = 0; i < pageCount(); ++i) {
    // In a strip 400 wide at position 1.25, page 1 starts at -100 and page 2 at 300, both visible,
    // while page 0 at -500 is hidden.
    const double x = (i - position_) * w;
    const QRectF r(x + itemPadding_.left, itemPadding_.top, std::max(0.0, w - itemPadding_.horizontal()),
                   std::max(0.0, h - itemPadding_.vertical()));
    pages_[i]->setGeometry(r.toAlignedRect());
    // Pages out of sight need no painting.
    pages_[i]->setVisible(x + w > 0 && x < w);
  }
}

void PaginatedHorizontalScrollWidget::setPosition(double position) {
  position_ = position;
  layoutPages();
}

void PaginatedHorizontalScrollWidget::animateToPage(int index) {
  if (pages_.isEmpty()) return;
  // The clamp lets callers step past either end: a right key on the last page targets the last
  // page again.
  target_ = std::clamp(index, 0, pageCount() - 1);
  animation_->stop();
  // Already there: no animation runs, so the page is reported here and not by finished.
  if (std::abs(position_ - target_) < 1e-9) {
    setPosition(target_);
    onPageChanged(target_);
    return;
  }
  animation_->setStartValue(position_);
  animation_->setEndValue(double(target_));
  animation_->start();
}

void PaginatedHorizontalScrollWidget::jumpToPage(int index) {
  if (pages_.isEmpty()) return;
  animation_->stop();
  target_ = std::clamp(index, 0, pageCount() - 1);
  setPosition(target_);
  onPageChanged(target_);
}

void PaginatedHorizontalScrollWidget::onPageChanged(int index) { cubit_->setPage(index); }

void PaginatedHorizontalScrollWidget::dragStarted() {
  animation_->stop();
  // A drag can catch the strip in mid-animation; starting from the fractional position keeps the
  // pages from jumping.
  dragStart_ = position_;
}

void PaginatedHorizontalScrollWidget::dragMoved(double dx) {
  const double w = std::max(1, strip_->width());
  // Dragging left gives a negative dx and raises the position: from page 1 in a strip 400 wide, dx
  // = -100 gives 1.25. The clamp stops the strip at the first and last page.
  setPosition(std::clamp(dragStart_ - dx / w, 0.0, double(std::max(0, pageCount() - 1))));
}

void PaginatedHorizontalScrollWidget::dragEnded(double dx) {
  // With a threshold of 0.2, a drag from page 1 to 1.25 goes on to ceil(1.05) = 2, one to 1.15
  // returns to 1, and one back to 0.75 goes to floor(0.95) = 0. A long drag can cross several
  // pages: from 0 to 2.25 gives ceil(2.05) = 3.
  const double moved = position_ - std::round(dragStart_);
  const double threshold = st_.swipeThreshold;
  int target = int(std::round(dragStart_));
  if (moved > threshold) {
    target = int(std::ceil(position_ - threshold));
  } else if (moved < -threshold) {
    target = int(std::floor(position_ + threshold));
  }
  animateToPage(target);
}

void PaginatedHorizontalScrollWidget::wheelMoved(double dx) {
  // Turns that arrive while a page is settling are dropped and do not count towards the next one.
  if (animation_->state() == QAbstractAnimation::Running) return;
  wheelAccumulated_ += dx;
  // With a threshold of 0.2, a strip 500 wide needs a sum of 50 and one 300 wide the minimum of
  // 40, so two notches of 30 turn the page in both.
  const double needed = std::max(40.0, strip_->width() * st_.swipeThreshold / 2.0);
  if (std::abs(wheelAccumulated_) < needed) return;
  const int step = wheelAccumulated_ < 0 ? 1 : -1;  // content follows the fingers
  wheelAccumulated_ = 0;
  animateToPage(currentPage() + step);
}

void PaginatedHorizontalScrollWidget::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Right) {
    // Steps count from target_, not from the settled page, so two quick presses on page 0 lead to
    // page 2 even while the first move is running.
    animateToPage(target_ + 1);
  } else if (event->key() == Qt::Key_Left) {
    animateToPage(target_ - 1);
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace tarvolo
