/*
 * Lays a moving light band over a placeholder widget. An event filter on the placeholder's widget
 * tree swallows its paint events; renderPlaceholder() draws the tree into placeholder_ when stale_
 * is set or the size has changed, and paintEvent() recolours that picture in frame_ and draws it.
 * State changes of cubit_ only call update(), so a running band needs no repaint of the
 * placeholder. The cubit is started in the constructor and on show, and stopped on hide and in the
 * destructor.
 */
#include "widgets/loaders/skeleton_animation.h"

#include "themes/theme_context.h"
#include "widgets/loaders/blocs/skeleton_animation_cubit.h"
#include "widgets/loaders/skeleton_clock.h"

#include <QChildEvent>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

SkeletonAnimation::SkeletonAnimation(QWidget *child, QWidget *parent)
    : SkeletonAnimation(style::kSkeleton, child, parent) {}

SkeletonAnimation::SkeletonAnimation(const style::Skeleton &st, QWidget *child, QWidget *parent)
    : QWidget(parent), st_(st), child_(child) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) {
    layout->addWidget(child_);
    watch(child_);
  }
  cubit_ = new SkeletonAnimationCubit(this);
  connect(cubit_, &CubitBase::stateChanged, this, [this] { update(); });
  cubit_->startAnimation(SkeletonClock::instance());
}

SkeletonAnimation::~SkeletonAnimation() {
  // Close the holder (which stops the clock) before the view goes, and stop
  // watching the placeholder, which goes after this object's own part.
  cubit_->stopAnimation();
  cubit_->closeNow();
  if (child_) {
    child_->removeEventFilter(this);
    for (QWidget *w : child_->findChildren<QWidget *>()) w->removeEventFilter(this);
  }
}

double SkeletonAnimation::offset() const { return cubit_->offset(); }

style::Argb SkeletonAnimation::baseColor() const { return themeOf(this).isDark() ? st_.baseDark : st_.baseLight; }

style::Argb SkeletonAnimation::highlightColor() const {
  return themeOf(this).isDark() ? st_.highlightDark : st_.highlightLight;
}

// Works down the whole widget subtree, since each widget receives its own paint events. Watching a
// widget twice is harmless: Qt keeps a single entry per filter object.
void SkeletonAnimation::watch(QObject *object) {
  object->installEventFilter(this);
  for (QObject *child : object->children()) {
    if (child->isWidgetType()) watch(child);
  }
}

void SkeletonAnimation::invalidatePlaceholder() {
  stale_ = true;
  update();
}

bool SkeletonAnimation::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Paint:
      // The placeholder paints only into the shimmer's image.
      return !rendering_;
    case QEvent::ChildAdded:
      // The added object may still be in its constructor, so it is handled as a plain QObject and
      // only asked for isWidgetType().
      if (auto *added = static_cast<QChildEvent *>(event)->child(); added && added->isWidgetType()) watch(added);
      invalidatePlaceholder();
      break;
    // A change in the placeholder that leads only to a Paint event marks nothing stale, so it
    // needs a call of invalidatePlaceholder().
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
      invalidatePlaceholder();
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void SkeletonAnimation::renderPlaceholder() {
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (placeholder_.size() != pixels) {
    placeholder_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  }
  placeholder_.setDevicePixelRatio(dpr);
  frame_.setDevicePixelRatio(dpr);
  // Clears the last picture, or a new image's undefined pixels; whatever stays transparent gets no
  // band.
  placeholder_.fill(Qt::transparent);
  if (child_ && !child_->isHidden()) {
    rendering_ = true;
    child_->render(&placeholder_, child_->pos(), QRegion(), QWidget::DrawChildren);
    rendering_ = false;
  }
  stale_ = false;
}

void SkeletonAnimation::paintEvent(QPaintEvent *) {
  if (width() <= 0 || height() <= 0) return;
  // Uses the same rounding as renderPlaceholder(); with another one the sizes could disagree and
  // the placeholder would be rendered on every frame.
  if (stale_ || placeholder_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize()) renderPlaceholder();

  // The band runs over the placeholder's own bounds.
  const QRectF bounds = child_ ? QRectF(child_->geometry()) : QRectF(rect());
  QLinearGradient band(bounds.topLeft(), bounds.bottomRight());
  const QColor base = baseColor().toQColor();
  const QColor highlight = highlightColor().toQColor();
  band.setColorAt(0.0, base);
  band.setColorAt(0.35, base);
  band.setColorAt(0.5, highlight);
  band.setColorAt(0.65, base);
  band.setColorAt(1.0, base);
  band.setSpread(QGradient::PadSpread);
  QBrush brush(band);
  // For a 200 by 100 placeholder, offset -2 moves the band 400 to the left: the top-left corner
  // then reads gradient position 1.6, past the end, where the pad spread holds the base colour. At
  // offset 2 the bottom-right corner reads -0.6, so the jump back to -2 is not seen.
  brush.setTransform(QTransform::fromTranslate(bounds.width() * offset(), 0));

  {
    QPainter fp(&frame_);
    // Source mode overwrites the last frame's pixels, transparent ones included, so frame_ needs
    // no clearing.
    fp.setCompositionMode(QPainter::CompositionMode_Source);
    fp.drawImage(QPointF(0, 0), placeholder_);
    // Source-atop: the band's colour where the placeholder painted, at its opacity.
    fp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    fp.fillRect(QRectF(rect()), brush);
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), frame_);
}

void SkeletonAnimation::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::FontChange) {
    invalidatePlaceholder();
  }
}

void SkeletonAnimation::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  cubit_->startAnimation(SkeletonClock::instance());
}

void SkeletonAnimation::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  cubit_->stopAnimation();
}

}  // namespace tarvolo
