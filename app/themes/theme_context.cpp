#include "themes/theme_context.h"

#include "themes/app_theme_dark.h"
#include "themes/text_styles.h"

#include <QHash>
#include <QWidget>

namespace tarvolo {
namespace {

// The themes pinned on widgets, by widget. Looked up for every font and
// colour a widget asks for, up its parent chain: a hash lookup per ancestor
// (and none at all while nothing is pinned) instead of a property lookup by
// name, which compares the name with each of the class's properties.
QHash<const QWidget *, std::shared_ptr<const AppTheme>> &pinnedThemes() {
  static QHash<const QWidget *, std::shared_ptr<const AppTheme>> pinned;
  return pinned;
}

const std::shared_ptr<const AppTheme> *pinnedThemeOf(const QWidget *context) {
  const auto &pinned = pinnedThemes();
  if (pinned.isEmpty()) return nullptr;
  for (const QWidget *w = context; w; w = w->parentWidget()) {
    const auto it = pinned.constFind(w);
    if (it != pinned.constEnd()) return &it.value();
  }
  return nullptr;
}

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
  if (const auto *pinned = pinnedThemeOf(context)) return *pinned;
  applicationTheme();
  return appThemeSlot();
}

const AppTheme &themeOf(const QWidget *context) {
  // The entry keeps the theme alive while it stays pinned on the widget.
  if (const auto *pinned = pinnedThemeOf(context)) return **pinned;
  return applicationTheme();
}

void setWidgetTheme(QWidget *widget, const AppTheme &theme) {
  if (!widget) return;
  auto &pinned = pinnedThemes();
  const bool known = pinned.contains(widget);
  pinned.insert(widget, std::make_shared<const AppTheme>(theme));
  if (!known) QObject::connect(widget, &QObject::destroyed, [widget] { pinnedThemes().remove(widget); });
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
