/*
 * Builds a one-button message dialog entirely in its constructor: themed title and text above a
 * right-aligned button whose click accepts the dialog.
 */
#include "widgets/dialogs/alert_dialog.h"

#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolo {

AlertDialog::AlertDialog(const QString &title, const QString &text, const QString &buttonLabel, QWidget *parent)
    : QDialog(parent) {
  const AppTheme &theme = themeOf(parent);
  // Closing deletes the object, so it has to be created with new, and a plain pointer to it must
  // not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setWindowTitle(title);
  applyTheme(*this, theme);

  auto *layout = new QVBoxLayout(this);
  auto *titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("dialog-title"));
  applyTextStyle(titleLabel, theme.dialog.title, theme);
  layout->addWidget(titleLabel);
  auto *textLabel = new QLabel(text, this);
  textLabel->setObjectName(QStringLiteral("dialog-text"));
  // Keeps Qt from detecting rich text, so markup in the message appears as typed.
  textLabel->setTextFormat(Qt::PlainText);
  textLabel->setWordWrap(true);
  applyTextStyle(textLabel, theme.dialog.content, theme);
  layout->addWidget(textLabel);

  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  button_ = new QPushButton(buttonLabel, this);
  button_->setObjectName(QStringLiteral("dialog-accept"));
  setButtonVariant(button_, ButtonVariant::text);
  // Lets Return press the button without it being clicked.
  button_->setDefault(true);
  connect(button_, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(button_);
  layout->addLayout(actions);
}

}  // namespace tarvolo
