/*
 * Fills the pill with the gradient of its type and picks a label colour to match. PillButton
 * handles layout, input and ripple, and calls back into paintPill and defaultTextStyle while
 * painting.
 */
#include "widgets/buttons/main_button.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

namespace tarvolo {

const style::LinearGradient &gradientFor(GradientType type) {
  switch (type) {
    case GradientType::secondary: return style::kLimeGradient;
    case GradientType::tertiary: return style::kFlatGradient;
    case GradientType::primary: break;
  }
  // The primary type ends up here, as would a value outside the enum.
  return style::kBrandGradient;
}

MainButton::MainButton(QString label, OnTap onTap, GradientType gradientType, QWidget *parent)
    : MainButton(style::kPillButton, std::move(label), std::move(onTap), gradientType, parent) {}

MainButton::MainButton(const style::PillButton &st, QString label, OnTap onTap, GradientType gradientType,
                       QWidget *parent)
    : PillButton(st, std::move(label), std::move(onTap), parent), gradientType_(gradientType) {}

// A repaint is enough: the type changes the gradient and the label's colour but not the size hint.
void MainButton::setGradientType(GradientType type) {
  gradientType_ = type;
  update();
}

void MainButton::paintPill(QPainter &p, const QRectF &pill) {
  paintBox(p, pill, {.gradient = gradientFor(gradientType_), .radius = st().radius});
}

style::TextStyle MainButton::defaultTextStyle() const {
  const AppTheme &t = themeOf(this);
  const style::Argb color =
      gradientType_ == GradientType::secondary ? st().labelOnLime : resolveColor(st().label, t);
  return t.text(st().labelRole).withSize(st().labelSize).withColor(color);
}

}  // namespace tarvolo
