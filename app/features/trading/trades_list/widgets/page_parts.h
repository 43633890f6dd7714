#pragma once

#include "widgets/icons/font_awesome_icon.h"

#include <QString>

class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tarvolo {

// Parts the options and trades pages share.

// An app-bar action: a flat tool button showing a Font Awesome glyph.
QToolButton *glyphToolButton(const FontAwesomeGlyph &glyph, const QString &objectName, const QString &tip);

// Fills `screen` with the theme's background picture; the screen's content
// goes into the returned widget.
QWidget *addScreenBackground(QWidget *screen);

// A page of the stack holding a centred progress indicator.
QWidget *addLoadingPage(QStackedLayout *pages, QWidget *host);

// A transparent scroll area whose content is one column with the pages'
// side margins; `finish` adds the closing stretch and installs the content.
struct ScrollPage {
  QScrollArea *scroll = nullptr;
  QWidget *content = nullptr;
  QVBoxLayout *column = nullptr;

  static ScrollPage make(QWidget *parent, int bottomMargin);
  void finish() const;
};

}  // namespace tarvolo
