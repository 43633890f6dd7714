/*
 * Shows a message bar as a child of a page and keeps it at the bottom edge. The page records its
 * bar in a dynamic property, through which showMessage() finds and dismisses the old one before
 * building the next. The timer, the action button and a replacement all end in dismiss(), which
 * hides the bar at once and leaves its deletion to the event loop.
 */
#include "widgets/feedback/snack_bar.h"

#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr char kCurrentProperty[] = "tarvoloSnackBar";

int px(double v) { return int(std::lround(v)); }
}  // namespace

// The page owns the bar, which also deletes itself after dismissal, so a caller that keeps the
// pointer must allow for that. Without a page nothing is shown and the result is null.
SnackBar *SnackBar::showMessage(QWidget *page, const QString &message, SnackBarAction action, const style::SnackBar &st) {
  if (!page) return nullptr;
  if (SnackBar *old = current(page)) old->dismiss();
  auto *bar = new SnackBar(st, page, message, std::move(action));
  bar->show();
  bar->raise();
  return bar;
}

SnackBar *SnackBar::current(QWidget *page) {
  if (!page) return nullptr;
  // A dismissed bar can stay in the property until it is deleted, hence the check of its flag.
  auto *bar = qobject_cast<SnackBar *>(page->property(kCurrentProperty).value<QObject *>());
  return (bar && !bar->dismissing_) ? bar : nullptr;
}

SnackBar::SnackBar(const style::SnackBar &st, QWidget *page, const QString &message, SnackBarAction action)
    : QWidget(page), st_(st), page_(page), onAction_(std::move(action.onPressed)) {
  setAttribute(Qt::WA_TranslucentBackground, true);
  label_ = new QLabel(message, this);
  label_->setWordWrap(true);
  // Plain text, so markup in a message appears as typed.
  label_->setTextFormat(Qt::PlainText);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(px(st_.padding.left), px(st_.padding.top), px(st_.padding.right), px(st_.padding.bottom));
  layout->setSpacing(px(st_.actionGap));
  layout->addWidget(label_, 1);
  // Only `onPressed` was moved out of `action`, so the label is still readable. With an empty
  // label there is no button and the callback is not run.
  if (!action.label.isEmpty()) {
    action_ = new QPushButton(action.label, this);
    setButtonVariant(action_, ButtonVariant::text);
    action_->setCursor(Qt::PointingHandCursor);
    connect(action_, &QPushButton::clicked, this, [this] {
      // The action may itself dismiss this bar or show another on the page; the dismiss() that
      // follows then does nothing.
      if (onAction_) onAction_();
      dismiss();
    });
    layout->addWidget(action_, 0, Qt::AlignVCenter);
  }
  applyStyles();
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SnackBar::dismiss);
  // A duration of zero or less starts no timer: the bar stays until something dismisses it.
  if (st_.durationMs > 0) timer_->start(st_.durationMs);
  page->setProperty(kCurrentProperty, QVariant::fromValue<QObject *>(this));
  page->installEventFilter(this);
  reposition();
}

SnackBar::~SnackBar() {
  if (page_) {
    page_->removeEventFilter(this);
    // A newer bar may have taken the property by now; only this bar's own entry is cleared.
    if (page_->property(kCurrentProperty).value<QObject *>() == this) page_->setProperty(kCurrentProperty, QVariant());
  }
}

QString SnackBar::message() const { return label_->text(); }

void SnackBar::keepShown() { timer_->stop(); }

void SnackBar::dismiss() {
  if (dismissing_) return;
  // Set before the hide and the signal, so a dismiss() called from a slot returns early and
  // `dismissed` is emitted once.
  dismissing_ = true;
  timer_->stop();
  hide();
  Q_EMIT dismissed();
  deleteLater();
}

QSize SnackBar::sizeHint() const {
  const QSize content = layout() ? layout()->sizeHint() : QSize();
  const int pageWidth = page_ ? page_->width() - 2 * px(st_.margin) : px(st_.maxWidth);
  // With a maximum of 400, a margin of 16 and a page 360 wide, the width is 360 - 32 = 328. The
  // height follows from it, as the message wraps.
  const int w = std::max(0, std::min(px(st_.maxWidth), pageWidth));
  const int h = layout() && layout()->hasHeightForWidth() ? layout()->heightForWidth(w) : content.height();
  return {w, h};
}

void SnackBar::reposition() {
  if (!page_) return;
  const QSize s = sizeHint();
  const int x = (page_->width() - s.width()) / 2;
  const int y = page_->height() - px(st_.margin) - s.height();
  // On a page too short for bar and margin, y stops at 0 and the bar starts at the top edge.
  setGeometry(x, std::max(0, y), s.width(), s.height());
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event) {
  if (watched == page_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    reposition();
    raise();
  }
  return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const SnackBarTheme &sb = themeOf(this).snackBar;
  paintBox(p, QRectF(rect()), {.fill = st_.background.value_or(sb.background), .border = sb.shape.side, .radius = sb.shape.radius});
}

void SnackBar::applyStyles() {
  // Restyling can come back through changeEvent() as a palette or style change; the flag ends that
  // loop.
  if (styling_) return;
  styling_ = true;
  const AppTheme &t = themeOf(this);
  applyTextStyle(label_, st_.text ? t.snackBar.content.withColor(*st_.text) : t.snackBar.content, t);
  if (action_) setButtonVariant(action_, ButtonVariant::text);
  styling_ = false;
}

void SnackBar::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyStyles();
}

}  // namespace tarvolo
