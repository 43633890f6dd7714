#pragma once

#include "style/color_ref.h"
#include "themes/app_theme.h"

#include <memory>

class QWidget;

namespace tarvolo {

// Theme lookup. A widget uses the theme set on it or on its nearest ancestor
// by applyTheme(QWidget&, ...), else the application's theme (applyTheme on
// the QApplication), else the dark theme. Custom-painted widgets look the
// theme up in paintEvent, so a theme change only needs a repaint.
const AppTheme &themeOf(const QWidget *context);
std::shared_ptr<const AppTheme> themePtrOf(const QWidget *context);

const AppTheme &applicationTheme();
void setApplicationTheme(const AppTheme &theme);

// Pins `theme` on `widget` and its descendants (without touching the palette).
void setWidgetTheme(QWidget *widget, const AppTheme &theme);

// The colour that a widget style names, under `theme`.
style::Argb resolveColor(const style::ColorRef &ref, const AppTheme &theme);

}  // namespace tarvolo
