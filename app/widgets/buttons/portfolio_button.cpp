/*
 * Draws a rounded button, filled or outlined, and swaps its label for a spinner while busy. The
 * spinner is a child widget that resizeEvent centres and setBusy shows or hides; paintEvent still
 * draws the shape beneath it but returns before the text. The enter and leave events keep the
 * hover flag that paintEvent reads.
 */
#include "widgets/buttons/portfolio_button.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/progress_spinner.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

namespace {

// Shared by sizeHint and paintEvent, so the text is measured and drawn in the same font.
style::TextStyle portfolioButtonText(const style::PortfolioButton &st) {
  return style::TextStyle{.size = st.labelSize, .weight = st.labelWeight, .height = 1.05};
}

// The colour at its own alpha times `factor` (withAlpha would replace it).
style::Argb faded(style::Argb c, double factor) { return c.withAlpha(c.alpha() / 255.0 * factor); }

}  // namespace

PortfolioButton::PortfolioButton(const style::PortfolioButton &st, const QString &label, QWidget *parent)
    : QAbstractButton(parent), st_(st) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(st_.minHeight);
  spinner_ = new ProgressSpinner(style::kSmallSpinner, this);
  spinner_->hide();
}

void PortfolioButton::setBusy(bool busy) {
  busy_ = busy;
  spinner_->setVisible(busy);
  update();
}

QSize PortfolioButton::sizeHint() const {
  const AppTheme &theme = themeOf(this);
  const QFontMetricsF m(toQFont(portfolioButtonText(st_), theme));
  const int w = int(std::ceil(m.horizontalAdvance(text()) + st_.padding.left + st_.padding.right));
  const int h = std::max(st_.minHeight, int(std::ceil(m.height() + st_.padding.top + st_.padding.bottom)));
  return QSize(w, h);
}

// Caps the minimum width at 80: a hint of 120 gives 80, while one of 60 stays 60.
QSize PortfolioButton::minimumSizeHint() const { return QSize(std::min(sizeHint().width(), 80), st_.minHeight); }

void PortfolioButton::resizeEvent(QResizeEvent *event) {
  QAbstractButton::resizeEvent(event);
  const QSize s = spinner_->sizeHint();
  // No layout manages the spinner, so it is centred by hand at each resize.
  spinner_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void PortfolioButton::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PortfolioButton::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void PortfolioButton::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps a 1-wide outline inside the widget instead of cut off at its edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A negative radius asks for fully round ends: a widget 41 high leaves a 40-high shape and a
  // radius of 20.
  const double radius = st_.radius >= 0 ? st_.radius : r.height() / 2;
  const double dim = isEnabled() ? 1.0 : 0.45;
  const style::Argb ink = theme.scheme.onSurface;
  if (st_.filled) {
    p.setPen(Qt::NoPen);
    p.setBrush(faded(st_.fill, dim).toQColor());
  } else {
    // Both factors scale the ink's own alpha: with outlineAlpha at 0.4, a disabled button keeps
    // 0.4 * 0.45 = 0.18 of it.
    p.setPen(QPen(faded(ink, st_.outlineAlpha * dim).toQColor(), hasFocus() ? 2 : 1));
    p.setBrush(st_.outlinedFill.toQColor());
  }
  p.drawRoundedRect(r, radius, radius);
  if (hover_ && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush((st_.filled ? st_.label : ink).withAlpha(0.08).toQColor());
    p.drawRoundedRect(r, radius, radius);
  }
  // The filled look has no outline to thicken on focus, so it gets a separate ring just inside its
  // edge.
  if (st_.filled && hasFocus()) {
    p.setPen(QPen(ink.withAlpha(0.6).toQColor(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
  }
  if (busy_) return;
  p.setFont(toQFont(portfolioButtonText(st_), theme));
  p.setPen(faded(st_.filled ? st_.label : ink, dim).toQColor());
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace tarvolo
