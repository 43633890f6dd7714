#include "widgets/focus/keyboard_navigation.h"

#include "navigation/navigation.h"
#include "themes/theme_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tarvolo {

namespace {

KeyboardNavigation *gKeyboardNavigation = nullptr;

struct BackAction {
  QPointer<QWidget> owner;
  std::function<void()> action;
};
// In registration order: the newest shown owner wins.
std::vector<BackAction> &backActions() {
  static std::vector<BackAction> actions;
  return actions;
}

bool takesKeyboardFocus(const QWidget *w) {
  return w && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QDialog *>(w) && !w->property("noFocusRing").toBool();
}

}  // namespace

FocusRingOverlay::FocusRingOverlay(QWidget *window, const style::FocusRing &st) : QWidget(window), st_(st) {
  setObjectName(QStringLiteral("focus-ring"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void FocusRingOverlay::follow(QWidget *target) {
  target_ = target;
  place();
}

void FocusRingOverlay::place() {
  QWidget *window = parentWidget();
  if (!window || !target_ || !target_->isVisible() || target_->window() != window) {
    ring_ = {};
    hide();
    return;
  }
  // Only what of the control can be seen gets a ring: a control scrolled half
  // out of its list is ringed up to the list's edge.
  const QRect visible = target_->visibleRegion().boundingRect();
  if (visible.isEmpty()) {
    ring_ = {};
    hide();
    return;
  }
  const QRect full = target_->rect();
  QRectF r(target_->mapTo(window, full.topLeft()), QSizeF(full.size()));
  const QRectF seen(target_->mapTo(window, visible.topLeft()), QSizeF(visible.size()));
  const double out = st_.outset + st_.width / 2;
  r = r.adjusted(-out, -out, out, out);
  const QRectF clip = seen.adjusted(-out, -out, out, out) & QRectF(window->rect());
  ring_ = r & clip;
  setGeometry(window->rect());
  raise();
  show();
  update();
}

void FocusRingOverlay::paintEvent(QPaintEvent *) {
  if (ring_.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(resolveColor(st_.color, themeOf(this)).toQColor());
  pen.setWidthF(st_.width);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const double half = st_.width / 2;
  const QRectF r = ring_.adjusted(half, half, -half, -half);
  // A control may ask for its own corner radius ("focusRingRadius"; a pill its half height).
  const QVariant own = target_ ? target_->property("focusRingRadius") : QVariant();
  const double radius = own.isValid() ? std::min(own.toDouble() + st_.outset, r.height() / 2) : st_.radius;
  p.drawRoundedRect(r, radius, radius);
}

KeyboardNavigation::KeyboardNavigation() : onQuit_([] { QCoreApplication::quit(); }) {}

KeyboardNavigation &KeyboardNavigation::install() {
  if (!gKeyboardNavigation) {
    gKeyboardNavigation = new KeyboardNavigation;
    gKeyboardNavigation->setParent(qApp);
    qApp->installEventFilter(gKeyboardNavigation);
    connect(qApp, &QApplication::focusChanged, gKeyboardNavigation, &KeyboardNavigation::onFocusChanged);
    connect(gKeyboardNavigation, &QObject::destroyed, [] { gKeyboardNavigation = nullptr; });
  }
  return *gKeyboardNavigation;
}

KeyboardNavigation *KeyboardNavigation::installed() { return gKeyboardNavigation; }

void KeyboardNavigation::setBackAction(QWidget *owner, std::function<void()> action) {
  std::vector<BackAction> &actions = backActions();
  std::erase_if(actions, [owner](const BackAction &a) { return !a.owner || a.owner == owner; });
  if (owner && action) actions.push_back({owner, std::move(action)});
}

std::function<void()> KeyboardNavigation::backActionIn(const QWidget *window) {
  const std::vector<BackAction> &actions = backActions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (it->owner && it->owner->isVisible() && it->owner->window() == window) return it->action;
  return {};
}

FocusRingOverlay *KeyboardNavigation::ringOf(QWidget *window) const {
  return window ? window->findChild<FocusRingOverlay *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeyboardNavigation::onFocusChanged(QWidget *old, QWidget *now) {
  previousFocus_ = old;
  currentFocus_ = now;
  updateRing(now);
}

void KeyboardNavigation::updateRing(QWidget *focused) {
  // One ring per window; a window that loses the focus hides its ring.
  for (QWidget *top : QApplication::topLevelWidgets()) {
    FocusRingOverlay *ring = ringOf(top);
    if (ring && (!focused || focused->window() != top)) ring->follow(nullptr);
  }
  if (!focused || !focusFromKeyboard_ || !takesKeyboardFocus(focused)) {
    if (focused)
      if (FocusRingOverlay *ring = ringOf(focused->window())) ring->follow(nullptr);
    return;
  }
  FocusRingOverlay *ring = ringOf(focused->window());
  if (!ring) ring = new FocusRingOverlay(focused->window());
  ring->follow(focused);
}

bool KeyboardNavigation::handleKey(QWidget *receiver, QKeyEvent *key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    focusFromKeyboard_ = true;
    return false;
  }
  if (key->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
    if (onQuit_) onQuit_();
    return true;
  }
  if (key->key() == Qt::Key_Left && mods == Qt::AltModifier) {
    // Back on a pushed page, unless a dialog is open over it.
    for (QWidget *w = receiver; w; w = w->parentWidget())
      if (qobject_cast<QDialog *>(w)) return false;
    if (receiver->window()->findChild<QDialog *>() && receiver->window()->findChild<QDialog *>()->isVisible()) return false;
    if (const std::function<void()> action = backActionIn(receiver->window())) {
      action();
      return true;
    }
    if (!Navigation::isInstalled() || !Navigation::current().canPop()) return false;
    Navigation::current().pop();
    return true;
  }
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || !button->isEnabled() || !button->isVisible() || receiver != QApplication::focusWidget()) return false;
    focusFromKeyboard_ = true;
    button->click();
    return true;
  }
  return false;
}

void KeyboardNavigation::dialogShown(QDialog *dialog) {
  // A dialog that focused one of its controls before it was shown has the
  // focus already: the opener is the control that had it before.
  QWidget *opener = QApplication::focusWidget();
  // A window that is not active (the user is in another program, or the
  // platform moves the activation about) keeps its focus child all the same.
  if (!opener) opener = dialog->window()->focusWidget();
  if (opener && dialog->isAncestorOf(opener))
    opener = currentFocus_ && !dialog->isAncestorOf(currentFocus_) ? currentFocus_ : previousFocus_;
  if (!opener || dialog->isAncestorOf(opener)) return;
  if (!returnFocus_.contains(dialog))
    connect(dialog, &QObject::destroyed, this, [this, dialog] { dialogHidden(dialog); });
  returnFocus_.insert(dialog, opener);
}

void KeyboardNavigation::dialogHidden(QDialog *dialog) {
  const QPointer<QWidget> opener = returnFocus_.take(dialog);
  if (!opener) return;
  // Once the dialog is gone: while it hides, Qt moves the focus on by itself
  // (to the next control of the window, which may lie under another dialog).
  QTimer::singleShot(0, opener, [this, opener] {
    if (!opener || !opener->isVisible() || !opener->isEnabled()) return;
    opener->setFocus(Qt::OtherFocusReason);
    updateRing(opener);
  });
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (watched->isWidgetType()) return handleKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
      break;
    case QEvent::MouseButtonPress:
      focusFromKeyboard_ = false;
      break;
    case QEvent::Show:
      if (auto *dialog = qobject_cast<QDialog *>(watched)) {
        dialogShown(dialog);
        // A control the dialog focused while hidden got no ring then, and
        // focusing it again when shown changes nothing: ring it once shown.
        QTimer::singleShot(0, dialog, [this] { updateRing(QApplication::focusWidget()); });
      }
      break;
    case QEvent::Hide:
      if (auto *dialog = qobject_cast<QDialog *>(watched)) dialogHidden(dialog);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        FocusRingOverlay *ring = w->isWindow() ? ringOf(w) : nullptr;
        QWidget *target = QApplication::focusWidget();
        if (!ring && target && (w == target || w->isAncestorOf(target))) ring = ringOf(target->window());
        if (ring && ring->target() && ring != w) ring->place();
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace tarvolo
