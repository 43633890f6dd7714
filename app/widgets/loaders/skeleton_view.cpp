/*
 * Frames a shimmer in padding and paints its placeholder through a function given by the caller. A
 * subclass passes its painting to setPainting, which wraps it in a SkeletonAnimation;
 * SkeletonPainting runs its function on each paint event with the theme read at that moment.
 */
#include "widgets/loaders/skeleton_view.h"

#include "themes/theme_context.h"
#include "widgets/loaders/skeleton_animation.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

SkeletonView::SkeletonView(const style::Skeleton &st, style::Insets padding, QWidget *parent)
    : QWidget(parent), st_(st) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(int(std::lround(padding.left)), int(std::lround(padding.top)),
                             int(std::lround(padding.right)), int(std::lround(padding.bottom)));
  layout->setSpacing(0);
}

void SkeletonView::setPainting(QWidget *painting) {
  painting_ = painting;
  shimmer_ = new SkeletonAnimation(st_, painting, this);
  layout()->addWidget(shimmer_);
}

SkeletonPainting::SkeletonPainting(Paint paint, style::Insets inset, QWidget *parent)
    : QWidget(parent), paint_(std::move(paint)), inset_(inset) {}

void SkeletonPainting::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(inset_.left, inset_.top);
  // Clamped so that insets larger than the widget give an empty area: 10 wide with 16 of insets
  // gives 0, not -6.
  const double w = std::max(0.0, width() - inset_.horizontal());
  const double h = std::max(0.0, height() - inset_.vertical());
  paint_(p, w, h, themeOf(this).isDark());
}

}  // namespace tarvolo
