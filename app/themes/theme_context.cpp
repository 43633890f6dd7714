#include "themes/theme_context.h"

#include "themes/app_theme_dark.h"
#include "themes/text_styles.h"

#include <QVariant>
#include <QWidget>

Q_DECLARE_METATYPE(std::shared_ptr<const tarvolo::AppTheme>)

namespace tarvolo {
namespace {

constexpr char kThemeProperty[] = "tarvoloTheme";

std::shared_ptr<const AppTheme> &appThemeSlot() {
  static std::shared_ptr<const AppTheme> theme;
  return theme;
}

}  // namespace

const AppTheme &applicationTheme() {
  auto &slot = appThemeSlot();
  if (!slot) slot = std::make_shared<const AppTheme>(AppThemeDark::theme());
  return *slot;
}

void setApplicationTheme(const AppTheme &theme) { appThemeSlot() = std::make_shared<const AppTheme>(theme); }

std::shared_ptr<const AppTheme> themePtrOf(const QWidget *context) {
  for (const QWidget *w = context; w; w = w->parentWidget()) {
    const QVariant v = w->property(kThemeProperty);
    if (v.isValid()) {
      if (auto ptr = v.value<std::shared_ptr<const AppTheme>>()) return ptr;
    }
  }
  applicationTheme();
  return appThemeSlot();
}

const AppTheme &themeOf(const QWidget *context) {
  for (const QWidget *w = context; w; w = w->parentWidget()) {
    const QVariant v = w->property(kThemeProperty);
    if (v.isValid()) {
      // The property keeps the theme alive while it stays set on the widget.
      if (const AppTheme *t = v.value<std::shared_ptr<const AppTheme>>().get()) return *t;
    }
  }
  return applicationTheme();
}

void setWidgetTheme(QWidget *widget, const AppTheme &theme) {
  if (!widget) return;
  widget->setProperty(kThemeProperty, QVariant::fromValue(std::make_shared<const AppTheme>(theme)));
}

style::Argb resolveColor(const style::ColorRef &ref, const AppTheme &theme) {
  using style::ColorRole;
  style::Argb c;
  switch (ref.role) {
    case ColorRole::fixed: c = ref.fixed; break;
    case ColorRole::primary: c = theme.scheme.primary; break;
    case ColorRole::onPrimary: c = theme.scheme.onPrimary; break;
    case ColorRole::secondary: c = theme.scheme.secondary; break;
    case ColorRole::surface: c = theme.scheme.surface; break;
    case ColorRole::onSurface: c = theme.scheme.onSurface; break;
    case ColorRole::error: c = theme.scheme.error; break;
    case ColorRole::primaryText: c = primaryTextColor(theme); break;
    case ColorRole::bodyText: c = bodyTextColor(theme); break;
  }
  return ref.alpha >= 0 ? c.withAlpha(ref.alpha) : c;
}

}  // namespace tarvolo
