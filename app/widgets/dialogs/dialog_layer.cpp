/*
 * Shows a dialog as a layer inside its parent window: a scrim over the whole window with a centred
 * card on top. Showing the layer places it, raises it and gives it the focus; after that an event
 * filter on the window places it again on each resize. Because it is not a window of its own, it
 * handles focus and the Return key itself. DialogTextButton is the flat button drawn to go with
 * it.
 */
#include "widgets/dialogs/dialog_layer.h"

#include "widgets/dialogs/dialog_style.h"
#include "themes/apply_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The card: the theme's dialog surface with its border and radius.
class DialogLayerCard : public QWidget {
 public:
  explicit DialogLayerCard(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const DialogTheme &dialog = themeOf(this).dialog;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintBox(p, QRectF(rect()), {.fill = dialog.background, .border = dialog.shape.side, .radius = dialog.shape.radius});
  }
};

}  // namespace

DialogLayer::DialogLayer(QWidget *context, bool dismissible, QWidget *card)
    : QDialog(context ? context->window() : nullptr), dismissible_(dismissible) {
  // QDialog makes itself a window by default; this flag turns it into an ordinary child that is
  // drawn inside the parent.
  setWindowFlags(Qt::Widget);
  setAttribute(Qt::WA_DeleteOnClose);
  const AppTheme &theme = themeOf(context);
  applyTheme(*this, theme);
  if (parentWidget()) parentWidget()->installEventFilter(this);
  // A card passed in becomes a child of the layer and is deleted with it. It must not have a
  // layout yet, since a widget accepts only one and the next lines install it.
  card_ = card ? card : new DialogLayerCard(nullptr);
  card_->setParent(this);
  card_->setObjectName(QStringLiteral("dialog-card"));
  cardLayout_ = new QVBoxLayout(card_);
  const style::Insets &padding = style::kDialogLayer.padding;
  cardLayout_->setContentsMargins(int(padding.left), int(padding.top), int(padding.right), int(padding.bottom));
  cardLayout_->setSpacing(int(style::kDialogLayer.gap));
}

QRect DialogLayer::cardGeometry(const QRect &area) const {
  // The wrapped text decides the card's height at its width.
  const int margin = int(std::lround(style::kDialogLayer.windowMargin));
  const int room = std::max(0, area.width() - 2 * margin);
  const int widest = std::min(room, int(std::lround(style::kDialogLayer.maxWidth)));
  // The minimum is lowered to `widest` in narrow windows, because std::clamp needs its lower bound
  // not to exceed the upper. With room for 220 and a minimum of 280, for instance, both bounds
  // become 220.
  const int width = std::clamp(card_->sizeHint().width(), std::min(widest, int(std::lround(style::kDialogLayer.minWidth))), widest);
  // A layout without wrapped text has no height for a width: its size hint's height then.
  const int wanted =
      cardLayout_->hasHeightForWidth() ? cardLayout_->totalHeightForWidth(width) : cardLayout_->totalSizeHint().height();
  // A card taller than the window is cut to the height between the margins, and never below 0.
  const int height = std::min(std::max(0, area.height() - 2 * margin), wanted);
  return QRect(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
}

void DialogLayer::place() {
  if (QWidget *window = parentWidget()) setGeometry(window->rect());
  card_->setGeometry(cardGeometry(rect()));
}

void DialogLayer::showEvent(QShowEvent *event) {
  // Placed before the base class handles the event, so the layer already covers the window;
  // raise() puts it above its siblings, and the focus comes last.
  place();
  raise();
  QDialog::showEvent(event);
  takeFocus();
}

void DialogLayer::takeFocus() {
  // A layer is no window of its own, so nothing moves the focus into it: the
  // control the dialog focused before it showed, else its default button,
  // else its first control takes it (and Escape then reaches the dialog).
  QWidget *target = focusWidget();
  if (!target || !isAncestorOf(target)) target = defaultButton_;
  // Without a default button, a button that already had the focus becomes the one Return presses.
  // A control found by the search below does not.
  if (!defaultButton_) defaultButton_ = qobject_cast<QAbstractButton *>(target);
  if (!target) {
    // The focus chain is a ring through the whole window, so the walk ends on coming back to this
    // layer and skips widgets outside it.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) {
        target = w;
        break;
      }
    }
  }
  (target ? target : static_cast<QWidget *>(this))->setFocus(Qt::PopupFocusReason);
}

void DialogLayer::keyPressEvent(QKeyEvent *event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the number pad carries KeypadModifier, which is masked out; Return with Shift or Ctrl
  // goes to the base class. QDialog's own handling looks for QPushButton defaults only and would
  // not find a DialogTextButton.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && defaultButton_ &&
      defaultButton_->isEnabled() && defaultButton_->isVisible()) {
    defaultButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool DialogLayer::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  // The resize is only observed: the event goes on to the window as usual.
  return QDialog::eventFilter(watched, event);
}

void DialogLayer::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), style::kDialogLayer.scrim.toQColor());
}

void DialogLayer::mousePressEvent(QMouseEvent *event) {
  // Presses on the card that no child accepts also arrive here, in the layer's coordinates, so the
  // position has to be checked before rejecting.
  if (dismissible_ && !card_->geometry().contains(event->position().toPoint())) {
    reject();
    return;
  }
  QDialog::mousePressEvent(event);
}

DialogTextButton::DialogTextButton(const QString &label, std::optional<style::Argb> color, QWidget *parent)
    : QAbstractButton(parent), color_(color) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  // Reachable by Tab as well as by click, which takeFocus() needs to find it.
  setFocusPolicy(Qt::StrongFocus);
}

QSize DialogTextButton::sizeHint() const {
  const AppTheme &theme = themeOf(this);
  const QFontMetricsF metrics(toQFont(theme.textButton.text, theme));
  const style::Insets &padding = style::kDialogLayer.buttonPadding;
  // Rounded up so that a fractional text width does not clip the label.
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + padding.horizontal())),
               int(std::ceil(metrics.height() + padding.vertical())));
}

void DialogTextButton::enterEvent(QEnterEvent *event) {
  // paintEvent() reads this flag, so each change needs an update() to become visible.
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void DialogTextButton::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void DialogTextButton::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  const QColor color = color_ ? color_->toQColor() : theme.scheme.primary.toQColor();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (hover_ || hasFocus() || isDown()) {
    QColor wash = color;
    // Hover and focus share a faint wash of the text's own colour, and a held button gets a
    // stronger one. A radius of half the height gives round ends.
    wash.setAlphaF(isDown() ? 0.16 : 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
  p.setFont(toQFont(theme.textButton.text, theme));
  p.setPen(color);
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace tarvolo
