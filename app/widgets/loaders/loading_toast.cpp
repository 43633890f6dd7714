/*
 * Sizes, places and paints a box with a turning spinner and a message. The widget is larger than
 * the box by the room its shadow needs, so sizeHint adds that room, boxRect takes it off again and
 * reposition allows for it when measuring from the page's bottom. An endless animation supplies
 * the spinner's angle, and an event filter on the page repeats the placement whenever the page is
 * resized.
 */
#include "widgets/loaders/loading_toast.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/painted_icons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

LoadingToast::LoadingToast(QString message, QWidget *parent)
    : LoadingToast(style::kLoadingToast, std::move(message), parent) {}

LoadingToast::LoadingToast(const style::LoadingToast &st, QString message, QWidget *parent)
    : QWidget(parent), st_(st), message_(std::move(message)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  spin_ = new QVariantAnimation(this);
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(st_.spinnerTurnMs);
  spin_->setLoopCount(-1);
  // Repaints the box alone, rounded outwards to whole pixels, since the shadow around it does not
  // change as the spinner turns.
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(boxRect().toAlignedRect()); });
  spin_->start();
  resize(sizeHint());
}

LoadingToast *LoadingToast::showOver(QWidget *page, const QString &message, double bottomOffset) {
  auto *toast = new LoadingToast(message, page);
  // Must be set before reposition, which returns at once without a page. The page is also the
  // parent, so it deletes a toast still there when it is destroyed.
  toast->page_ = page;
  toast->bottomOffset_ = bottomOffset;
  page->installEventFilter(toast);
  toast->reposition();
  toast->show();
  toast->raise();
  return toast;
}

void LoadingToast::setMessage(const QString &message) {
  message_ = message;
  updateGeometry();
  // A toast made without showOver has no page_, so reposition would leave its size unchanged.
  resize(sizeHint());
  reposition();
  update();
}

QFont LoadingToast::messageFont() const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.messageRole).withWeight(st_.messageWeight), t);
}

// The shadow reaches half the blur radius plus the spread past the box, shifted by its offset.
// With blur 12, spread 0, dx 0 and dy 6 that is 6 left and right, 0 above and 12 below; the clamp
// stops a large offset from giving negative room.
style::Insets LoadingToast::shadowRoom() const {
  const double blur = st_.shadow.blurRadius / 2 + st_.shadow.spreadRadius;
  return {std::max(0.0, blur - st_.shadow.dx), std::max(0.0, blur - st_.shadow.dy), std::max(0.0, blur + st_.shadow.dx),
          std::max(0.0, blur + st_.shadow.dy)};
}

QSize LoadingToast::sizeHint() const {
  const QFontMetricsF fm(messageFont());
  const style::Insets room = shadowRoom();
  const double w = st_.padding.horizontal() + st_.spinnerSize + st_.gap + fm.horizontalAdvance(message_);
  const double h = st_.padding.vertical() + std::max(st_.spinnerSize, fm.height());
  return {int(std::ceil(w + room.horizontal())), int(std::ceil(h + room.vertical()))};
}

QRectF LoadingToast::boxRect() const {
  const style::Insets room = shadowRoom();
  return QRectF(rect()).adjusted(room.left, room.top, -room.right, -room.bottom);
}

void LoadingToast::reposition() {
  if (!page_) return;
  const QSize size = sizeHint();
  resize(size);
  const style::Insets room = shadowRoom();
  const double x = (page_->width() - size.width()) / 2.0;
  // Leaves out the shadow's room so that the box, not the widget, ends bottomOffset_ above the
  // page's edge. For a page 600 high, offset 24 and a widget 48 high with 12 of room below, y is
  // 540 and the box ends at 576.
  const double y = page_->height() - bottomOffset_ - (size.height() - room.bottom);
  move(int(std::lround(x)), int(std::lround(y)));
}

bool LoadingToast::eventFilter(QObject *watched, QEvent *event) {
  if (watched == page_ && event->type() == QEvent::Resize) reposition();
  return QWidget::eventFilter(watched, event);
}

void LoadingToast::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF box = boxRect();
  paintBox(p, box, {.fill = st_.background, .border = st_.border, .radius = st_.radius, .shadow = st_.shadow});
  const QRectF content = box.adjusted(st_.padding.left, st_.padding.top, -st_.padding.right, -st_.padding.bottom);
  const QRectF spinner(content.left(), content.center().y() - st_.spinnerSize / 2, st_.spinnerSize, st_.spinnerSize);
  paintSpinner(p, spinner, st_.spinnerStroke, spin_->currentValue().toDouble(), st_.spinner.toQColor());
  p.setFont(messageFont());
  p.setPen(st_.message.toQColor());
  p.drawText(content.adjusted(st_.spinnerSize + st_.gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             message_);
}

}  // namespace tarvolo
