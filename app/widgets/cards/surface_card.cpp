/*
 * Paints a themed box behind one child widget. The child sits in a vertical layout whose margins
 * carry the padding, while the other look settings are resolved in paintEvent through
 * decoration(), so a repaint picks up the current theme and look. An override in the look wins
 * over the style struct. The static decoration functions use no card state, so other widgets can
 * obtain the same box and paint it themselves.
 */
#include "widgets/cards/surface_card.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

SurfaceCard::SurfaceCard(QWidget *child, Look look, QWidget *parent)
    : SurfaceCard(style::kSurfaceCard, child, std::move(look), parent) {}

SurfaceCard::SurfaceCard(const style::SurfaceCard &st, QWidget *child, Look look, QWidget *parent)
    : QWidget(parent), st_(st), look_(std::move(look)) {
  auto *layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  // Needs the layout created above, since the margins are set through layout().
  applyPadding();
  setChild(child);
}

void SurfaceCard::setChild(QWidget *child) {
  // Without this return, setting the current child again would schedule it for deletion and then
  // keep using it.
  if (child_ == child) return;
  // Deletion waits for the event loop, so a child may cause its own replacement from one of its
  // handlers.
  if (child_) child_->deleteLater();
  child_ = child;
  if (child_) layout()->addWidget(child_);
}

void SurfaceCard::setLook(const Look &look) {
  look_ = look;
  applyPadding();
  update();
}

void SurfaceCard::applyPadding() {
  const style::Insets p = look_.padding.value_or(st_.padding);
  // Layout margins are whole pixels; lround takes halves away from zero, so 12.5 becomes 13.
  layout()->setContentsMargins(int(std::lround(p.left)), int(std::lround(p.top)), int(std::lround(p.right)),
                               int(std::lround(p.bottom)));
}

style::BoxDecoration SurfaceCard::decoration(const style::SurfaceCard &st, const AppTheme &theme,
                                             std::optional<style::Argb> backgroundColor,
                                             std::optional<style::Argb> borderColor, double borderRadius,
                                             std::optional<style::LinearGradient> gradient, bool showBorder) {
  style::BoxDecoration box{.radius = borderRadius};
  if (!gradient && !backgroundColor) {
    style::LinearGradient surface{};
    surface.colors = {resolveColor(st.gradientStart, theme), resolveColor(st.gradientEnd, theme), style::Argb(),
                      style::Argb()};
    // Only the first two colours and stops carry the gradient, as count says; the other slots are
    // filler.
    surface.stops = {0.0, 1.0, 0.0, 0.0};
    surface.count = 2;
    surface.axis = style::GradientAxis::topToBottom;
    gradient = surface;
  }
  if (gradient) {
    box.gradient = gradient;  // a gradient replaces the background colour
  } else {
    box.fill = backgroundColor;
  }
  if (showBorder) box.border = style::BorderSide{borderColor.value_or(resolveColor(st.border, theme)), st.borderWidth};
  return box;
}

style::BoxDecoration SurfaceCard::decoration(const QWidget *context, std::optional<style::Argb> backgroundColor,
                                             std::optional<style::Argb> borderColor, double borderRadius,
                                             std::optional<style::LinearGradient> gradient, bool showBorder) {
  return decoration(style::kSurfaceCard, themeOf(context), backgroundColor, borderColor, borderRadius,
                    std::move(gradient), showBorder);
}

void SurfaceCard::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintBox(p, QRectF(rect()),
           decoration(st_, themeOf(this), look_.backgroundColor, look_.borderColor,
                      look_.borderRadius.value_or(st_.radius), look_.gradient, true));
}

}  // namespace tarvolo
