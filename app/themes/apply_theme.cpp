/*
 * Turns an AppTheme into live Qt state, for the whole application or for one widget subtree. Both
 * routes keep the same order: the theme is published first, then the palette and font derived from
 * it are set, and last the widgets are repolished so that the style refreshes what it stored on
 * them. buildPalette depends on nothing but its argument.
 */
#include "themes/apply_theme.h"

#include "style/typography.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QApplication>
#include <QWidget>

namespace tarvolo {

namespace {

// Alpha of disabled text; the themes leave it to the toolkit's default.
constexpr double kDisabledTextAlpha = 0.38;

void setBoth(QPalette &pal, QPalette::ColorRole role, style::Argb c) {
  pal.setColor(QPalette::Active, role, c.toQColor());
  pal.setColor(QPalette::Inactive, role, c.toQColor());
}

// Repolishes a subtree so the style re-reads per-widget theme values (fonts).
void repolish(QWidget *root) {
  // Fonts and style sheets set during polish stay on the widget, so a repaint alone would keep the
  // old theme's values. Each child goes through its own style(), which may differ from the root's.
  QStyle *st = root->style();
  st->unpolish(root);
  st->polish(root);
  const auto children = root->findChildren<QWidget *>();
  for (QWidget *w : children) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
  }
  root->update();
}

}  // namespace

QPalette buildPalette(const AppTheme &t) {
  const auto &s = t.scheme;
  QPalette pal;
  setBoth(pal, QPalette::Window, t.pageBackground);
  setBoth(pal, QPalette::WindowText, s.onSurface);
  setBoth(pal, QPalette::Base, t.canvas);
  setBoth(pal, QPalette::AlternateBase, s.surfaceContainerHighest);
  setBoth(pal, QPalette::Text, s.onSurface);
  // The hint colour is optional; without one, placeholders take the body text colour.
  setBoth(pal, QPalette::PlaceholderText, t.inputDecoration.hint.color.value_or(s.onSurface));
  setBoth(pal, QPalette::Button, s.primary);
  setBoth(pal, QPalette::ButtonText, s.onPrimary);
  setBoth(pal, QPalette::BrightText, s.error);
  setBoth(pal, QPalette::Highlight, t.textSelection.selection);
  setBoth(pal, QPalette::HighlightedText, primaryTextColor(t));
  setBoth(pal, QPalette::Link, s.primary);
  setBoth(pal, QPalette::LinkVisited, s.secondary);
  setBoth(pal, QPalette::ToolTipBase, s.surface);
  setBoth(pal, QPalette::ToolTipText, s.onPrimary);
  setBoth(pal, QPalette::Light, s.outlineVariant);
  setBoth(pal, QPalette::Midlight, s.outlineVariant);
  setBoth(pal, QPalette::Mid, s.outline);
  setBoth(pal, QPalette::Dark, s.outline);
  setBoth(pal, QPalette::Shadow, s.shadow);

  // Surfaces look the same when disabled. This copies from the Active group, so it must run after
  // the setBoth calls above.
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                                   QPalette::Highlight, QPalette::ToolTipBase, QPalette::Light, QPalette::Midlight,
                                   QPalette::Mid, QPalette::Dark, QPalette::Shadow, QPalette::Link}) {
    pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
  }
  const QColor dim = s.onSurface.withAlpha(kDisabledTextAlpha).toQColor();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                   QPalette::PlaceholderText, QPalette::HighlightedText, QPalette::BrightText,
                                   QPalette::ToolTipText}) {
    pal.setColor(QPalette::Disabled, role, dim);
  }
  return pal;
}

void applyTheme(QApplication &app, const AppTheme &theme) {
  // Must come before setStyle and repolish: both can run TarvoloStyle::polish, which reads the
  // theme through themeOf.
  setApplicationTheme(theme);
  if (!qobject_cast<TarvoloStyle *>(QApplication::style())) {
    // QApplication takes ownership of the style.
    QApplication::setStyle(new TarvoloStyle);
  }
  QApplication::setPalette(buildPalette(theme));
  QApplication::setFont(toQFont(theme.text(style::TextRole::bodyMedium), theme));
  Q_UNUSED(app);
  const auto tops = QApplication::topLevelWidgets();
  // A dialog with a parent is both a top-level widget and a descendant of another one, so it may
  // be repolished twice; polish has to stay repeatable.
  for (QWidget *w : tops) repolish(w);
}

void applyTheme(QWidget &root, const AppTheme &theme) {
  setWidgetTheme(&root, theme);
  root.setPalette(buildPalette(theme));
  root.setFont(toQFont(theme.text(style::TextRole::bodyMedium), theme));
  repolish(&root);
}

}  // namespace tarvolo
