/*
 * Gives a spin box and a text box the panel that the style draws for line edits. Both turn off
 * their own frame and paint the panel first, with the Qt base class drawing the content over it.
 * The panel shows the focus, so it has to be repainted when the focus changes.
 */
#include "widgets/inputs/styled_inputs.h"

#include "style/metrics.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>

namespace tarvolo {

namespace {

// The line edits' panel, drawn by the app's style over `rect` of `w`.
void paintInputPanel(QWidget *w, QPainter &p, const QRect &rect, bool focused) {
  QStyleOptionFrame frame;
  frame.initFrom(w);
  frame.rect = rect;
  frame.lineWidth = 1;
  if (focused) frame.state |= QStyle::State_HasFocus;
  w->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, w);
}

int pad(double v) { return int(std::lround(v)); }

}  // namespace

StyledSpinBox::StyledSpinBox(QWidget *parent) : QSpinBox(parent) {
  setFrame(false);
  const style::Insets &in = style::metrics::inputContentPadding;
  setContentsMargins(pad(in.left) / 2, 0, 0, 0);
  setAttribute(Qt::WA_Hover, true);
}

void StyledSpinBox::paintEvent(QPaintEvent *event) {
  {
    // The inner block ends this painter before the base class opens its own on the same widget.
    QPainter p(this);
    paintInputPanel(this, p, rect(), hasFocus());
  }
  QSpinBox::paintEvent(event);
}

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  // The viewport covers the panel, so it must not fill its background.
  viewport()->setAutoFillBackground(false);
  const style::Insets &in = style::metrics::inputContentPadding;
  setViewportMargins(pad(in.left), pad(in.top) / 2, pad(in.right), pad(in.bottom) / 2);
  setTabChangesFocus(true);
}

bool TextBox::event(QEvent *event) {
  // Caught here because `paintEvent()` of a scroll area receives the viewport's painting; this
  // event is for the widget around it, where the panel goes.
  if (event->type() == QEvent::Paint) {
    QPainter p(this);
    paintInputPanel(this, p, rect(), hasFocus());
    return true;
  }
  return QPlainTextEdit::event(event);
}

void TextBox::focusInEvent(QFocusEvent *event) {
  QPlainTextEdit::focusInEvent(event);
  // Repaints the widget itself, so that the panel's focus state follows.
  update();
}

void TextBox::focusOutEvent(QFocusEvent *event) {
  QPlainTextEdit::focusOutEvent(event);
  update();
}

}  // namespace tarvolo
