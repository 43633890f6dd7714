/*
 * Draws a rounded hint box with a wrapped title and subtitle, and calls a callback when it is
 * clicked. The height is computed from the wrapped text at a given width, and painting measures
 * the title again to place the subtitle. Fonts, paddings and the gap must therefore stay the same
 * in sizeFor and paintEvent.
 */
#include "features/company/companies_list/widgets/companies_list_tooltip.h"

#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr double kPadding = 16;
constexpr double kGap = 6;
constexpr double kRadius = 18;
constexpr int kMaxWidth = 360;
}  // namespace

CompaniesListTooltip::CompaniesListTooltip(QString title, QString subtitle, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), title_(std::move(title)), subtitle_(std::move(subtitle)), onDismiss_(std::move(onDismiss)) {
  setObjectName(QStringLiteral("companies-list-tooltip"));
  setCursor(Qt::PointingHandCursor);
  // Lets what lies beneath show through at the corners outside the rounded box.
  setAttribute(Qt::WA_TranslucentBackground, true);
}

QSize CompaniesListTooltip::sizeFor(int available) const {
  const AppTheme &theme = themeOf(this);
  // Leaves 40 pixels of the available width free, within limits: 300 gives 260, 500 stops at 360,
  // and anything under 200 stays at 160.
  const int width = std::clamp(available - 40, 160, kMaxWidth);
  const QFontMetricsF tm(toQFont(sectionTitleTextStyle(theme).withSize(16), theme));
  const QFontMetricsF sm(toQFont(bodyTextStyle(theme), theme));
  const double inner = width - 2 * kPadding;
  const QRectF t = tm.boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap, title_);
  const QRectF s = sm.boundingRect(QRectF(0, 0, inner, 1000), Qt::TextWordWrap, subtitle_);
  // Rounded up so a fractional text height isn't cut off. A title 20 high and a subtitle 40 high
  // give 32 + 20 + 6 + 40 = 98.
  return QSize(width, int(std::ceil(2 * kPadding + t.height() + kGap + s.height())));
}

// Without a parent the fallback of 400 leads to the full width of 360.
QSize CompaniesListTooltip::sizeHint() const { return sizeFor(parentWidget() ? parentWidget()->width() : kMaxWidth + 40); }

void CompaniesListTooltip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  // The half-pixel inset keeps the one-pixel outline, which is centred on its path, inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(theme.scheme.primary.toQColor(), 1));
  p.setBrush(theme.scheme.surface.toQColor());
  p.drawRoundedRect(box, kRadius, kRadius);
  const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
  const QFont titleFont = toQFont(sectionTitleTextStyle(theme).withSize(16), theme);
  const QFont bodyFont = toQFont(bodyTextStyle(theme), theme);
  const QRectF t = QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, inner.width(), 1000), Qt::TextWordWrap, title_);
  p.setFont(titleFont);
  p.setPen(primaryTextColor(theme).toQColor());
  p.drawText(QRectF(inner.left(), inner.top(), inner.width(), t.height()), Qt::TextWordWrap, title_);
  p.setFont(bodyFont);
  p.setPen(bodyTextColor(theme).toQColor());
  p.drawText(QRectF(inner.left(), inner.top() + t.height() + kGap, inner.width(), inner.height() - t.height() - kGap),
             Qt::TextWordWrap, subtitle_);
}

void CompaniesListTooltip::mouseReleaseEvent(QMouseEvent *event) {
  // Other buttons do nothing. The callback is checked first because calling an empty std::function
  // throws.
  if (event->button() == Qt::LeftButton && onDismiss_) onDismiss_();
}

}  // namespace tarvolo
