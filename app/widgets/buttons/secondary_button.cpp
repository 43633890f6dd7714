/*
 * Gives the pill button base its outlined look: a border without a fill, and a default label style
 * taken from the theme. Layout, input, hover and ripple stay in PillButton.
 */
#include "widgets/buttons/secondary_button.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

namespace tarvolo {

SecondaryButton::SecondaryButton(QString label, OnTap onTap, QWidget *parent)
    : SecondaryButton(style::kPillButton, std::move(label), std::move(onTap), parent) {}

SecondaryButton::SecondaryButton(const style::PillButton &st, QString label, OnTap onTap, QWidget *parent)
    : PillButton(st, std::move(label), std::move(onTap), parent) {}

void SecondaryButton::paintPill(QPainter &p, const QRectF &pill) {
  // The outline colour is resolved at each paint rather than stored, so it follows the current
  // theme.
  const AppTheme &t = themeOf(this);
  paintBox(p, pill,
           {.border = style::BorderSide{resolveColor(st().outline, t), st().outlineWidth}, .radius = st().radius});
}

style::TextStyle SecondaryButton::defaultTextStyle() const {
  const AppTheme &t = themeOf(this);
  return t.text(st().labelRole).withSize(st().labelSize).withColor(resolveColor(st().label, t));
}

}  // namespace tarvolo
