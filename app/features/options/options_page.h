#pragma once

// The page frame the option screens share: a frameless scroll area over the
// screen background, the floating app bar first, then a centred column of at
// most `maxWidth`.

#include "style/style_types.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QScrollArea>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace tarvolo::options_page {

struct Page {
  QScrollArea *scroll = nullptr;
  QWidget *page = nullptr;
  QVBoxLayout *column = nullptr;  // the app bar goes here first
};

inline Page make(QWidget *screen, const QString &scrollName) {
  auto *root = new QVBoxLayout(screen);
  root->setContentsMargins(0, 0, 0, 0);
  Page p;
  p.scroll = new QScrollArea(screen);
  p.scroll->setObjectName(scrollName);
  p.scroll->setFrameShape(QFrame::NoFrame);
  p.scroll->setWidgetResizable(true);
  p.scroll->viewport()->setAutoFillBackground(false);
  root->addWidget(p.scroll);
  p.page = new QWidget;
  p.column = new QVBoxLayout(p.page);
  p.column->setContentsMargins(0, 0, 0, 0);
  p.column->setSpacing(0);
  return p;
}

// The centred body below the bar; its layout is returned.
inline QVBoxLayout *addBody(Page &p, double maxWidth, const style::Insets &padding) {
  auto *centre = new QHBoxLayout;
  auto *body = new QWidget(p.page);
  body->setMaximumWidth(int(std::lround(maxWidth)));
  auto *layout = new QVBoxLayout(body);
  layout->setContentsMargins(int(padding.left), int(padding.top), int(padding.right), 0);
  centre->addStretch(1);
  centre->addWidget(body, 100);
  centre->addStretch(1);
  p.column->addLayout(centre, 1);
  return layout;
}

// Hands the page to the scroll area; the screen background shows through.
inline void finish(Page &p) {
  p.scroll->setWidget(p.page);
  p.page->setAutoFillBackground(false);  // setWidget turns it on
}

// An action of the app bar: a flat tool button with its tooltip as its name.
inline QToolButton *barAction(QWidget *parent, const QString &objectName, const QString &tooltip, const QIcon &icon,
                              const QString &text = {}) {
  auto *button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  if (!icon.isNull()) button->setIcon(icon);
  if (!text.isEmpty()) button->setText(text);
  button->setAutoRaise(true);
  return button;
}

}  // namespace tarvolo::options_page
