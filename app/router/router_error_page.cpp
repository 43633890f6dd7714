/*
 * Shows a fixed title, the given error text and a button that navigates to "/". The constructor
 * creates and lays out the widgets before its closing applyStyles call, and changeEvent repeats
 * that call on palette and style changes. The error text is kept in its label alone, from which
 * error() reads it back.
 */
#include "router/router_error_page.h"

#include "navigation/navigation.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

RouterErrorPage::RouterErrorPage(QString error, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("router-error-page"));
  title_ = new QLabel(QString::fromLatin1(kTitle), this);
  title_->setAlignment(Qt::AlignCenter);
  error_ = new QLabel(std::move(error), this);
  error_->setObjectName(QStringLiteral("router-error-text"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  // Keeps QLabel from treating markup in the error text as formatting.
  error_->setTextFormat(Qt::PlainText);
  home_ = new QPushButton(QString::fromLatin1(kHomeLabel), this);
  // The variant is chosen here once; applyStyles reads it back from the button and sets it again.
  setButtonVariant(home_, ButtonVariant::elevated);
  home_->setCursor(Qt::PointingHandCursor);
  // "/" is where the redirect sorts the user out: home when signed in, else the sign-in.
  connect(home_, &QPushButton::clicked, this, [] { Navigation::current().go(QStringLiteral("/")); });

  const int inset = int(std::lround(st_.inset));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(0);
  layout->addStretch(1);
  layout->addWidget(title_);
  layout->addSpacing(int(std::lround(st_.gapAfterTitle)));
  layout->addWidget(error_);
  layout->addSpacing(int(std::lround(st_.gapBeforeButton)));
  // The alignment keeps the button at its own width; without it the layout would stretch it across
  // the page.
  layout->addWidget(home_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  applyStyles();
}

QString RouterErrorPage::error() const { return error_->text(); }

void RouterErrorPage::applyStyles() {
  // Stops a style change raised during styling from starting another round.
  if (styling_) return;
  styling_ = true;
  const AppTheme &t = themeOf(this);
  applyTextStyle(title_, t.text(st_.titleRole), t);
  applyTextStyle(error_, t.text(st_.textRole), t);
  setButtonVariant(home_, buttonVariant(home_));
  styling_ = false;
}

void RouterErrorPage::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyStyles();
}

}  // namespace tarvolo
