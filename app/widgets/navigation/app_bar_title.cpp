/*
 * Draws one line of title text, shortened with an ellipsis when the widget is narrower than the
 * text. Font and colour are resolved from the theme on each call, so measuring and painting agree
 * and nothing cached can go stale.
 */
#include "widgets/navigation/app_bar_title.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

AppBarTitle::AppBarTitle(QString title, QWidget *parent) : AppBarTitle(style::kSliverAppBar, std::move(title), parent) {}

AppBarTitle::AppBarTitle(const style::AppBar &st, QString title, QWidget *parent)
    : QWidget(parent), st_(st), title_(std::move(title)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAccessibleName(title_);
}

void AppBarTitle::setTitle(QString title) {
  title_ = std::move(title);
  setAccessibleName(title_);
  // Makes the parent lay out again; AppBarRow answers that request by measuring the new sizeHint.
  updateGeometry();
  update();
}

style::TextStyle AppBarTitle::textStyle() const {
  const AppTheme &t = themeOf(this);
  style::TextStyle s = t.text(st_.titleRole);
  // Only a style with its own size replaces the size of the theme's role.
  if (st_.titleSize) s = s.withSize(*st_.titleSize);
  return s.withColor(resolveColor(st_.titleColor, t));
}

QFont AppBarTitle::titleFont() const { return toQFont(textStyle(), themeOf(this)); }

QColor AppBarTitle::titleColor() const { return textStyle().color->toQColor(); }

QSize AppBarTitle::sizeHint() const {
  const QFontMetricsF fm(titleFont());
  // Rounded up, since a text of 100.2 in a width of 100 would already be elided.
  return {int(std::ceil(fm.horizontalAdvance(title_))), int(std::ceil(fm.height()))};
}

// Zero width lets a layout squeeze the title; paintEvent then elides it.
QSize AppBarTitle::minimumSizeHint() const { return {0, sizeHint().height()}; }

void AppBarTitle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QFont f = titleFont();
  p.setFont(f);
  p.setPen(titleColor());
  const QString text = QFontMetricsF(f).elidedText(title_, Qt::ElideRight, width());
  p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text);
}

void AppBarTitle::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Another font or theme can change the text's measure, so the parent must ask for the size
  // again.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace tarvolo
