#pragma once

#include "themes/app_theme_dark.h"
#include "themes/app_theme_light.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace tarvolo {

// A gallery page: the same pane built for the dark theme and the light theme, side by side, in one scroll area.
// `makePane(theme, themeName, parent)` returns the pane.
template <typename MakePane>
QWidget *galleryThemePanes(QWidget *parent, MakePane makePane) {
  auto *scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *content = new QWidget(scroll);
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(makePane(AppThemeDark::theme(), QStringLiteral("Dark"), content), 1);
  row->addWidget(makePane(AppThemeLight::theme(), QStringLiteral("Light"), content), 1);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace tarvolo
