#pragma once

#include "themes/app_theme.h"

#include <QPalette>

class QApplication;
class QWidget;

namespace tarvolo {

// The Qt palette of a theme: page background as Window, the canvas as Base,
// body text as WindowText and Text, the selection highlight, placeholder text
// and the dimmed disabled group.
QPalette buildPalette(const AppTheme &theme);

// The app-wide entry the root view calls: installs the app's style (once),
// the palette, the fonts and the theme that custom-painted widgets read.
void applyTheme(QApplication &app, const AppTheme &theme);

// Pins a theme on one subtree (a preview pane, a themed popup): its palette,
// font and the theme its custom-painted widgets read. The app's style must be
// installed (applyTheme on the QApplication) for the standard controls.
void applyTheme(QWidget &root, const AppTheme &theme);

}  // namespace tarvolo
