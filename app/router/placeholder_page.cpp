/*
 * Builds a page of centred labels from a route name and a map of inputs, under an app bar whose
 * back action pops the current navigation. The constructor creates the widgets, lays them out and
 * ends with applyStyles, which takes the labels' text styles from the theme. Later palette and
 * style changes reach applyStyles again through changeEvent.
 */
#include "router/placeholder_page.h"

#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/navigation/custom_app_bar_widget.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

QString placeholderValueText(const QVariant &value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("none");
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  const QString text = value.toString();
  // A type with no conversion to text gives an empty string, so its type name is shown instead. A
  // text that is really empty stays empty.
  return text.isEmpty() && !value.canConvert<QString>() ? QString::fromLatin1(value.typeName()) : text;
}

}  // namespace

PlaceholderPage::PlaceholderPage(QString routeName, QVariantMap inputs, bool showBackButton, QWidget *parent)
    : QWidget(parent), routeName_(std::move(routeName)), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("placeholder-page"));
  setProperty("routeName", routeName_);
  appBar_ = new CustomAppBarWidget(QString(), {}, showBackButton, this);
  appBar_->setOnBack([] { Navigation::current().pop(); });

  title_ = new QLabel(routeName_, this);
  title_->setObjectName(QStringLiteral("placeholder-route-name"));
  title_->setAlignment(Qt::AlignCenter);
  text_ = new QLabel(QString::fromLatin1(kNotBuiltText), this);
  text_->setAlignment(Qt::AlignCenter);
  QStringList lines;
  // QVariantMap iterates in key order, so inputs "ticker" = "SPY" and "live" = true give the lines
  // "live: true", then "ticker: SPY".
  for (auto it = inputs_.constBegin(); it != inputs_.constEnd(); ++it)
    lines.append(it.key() + QStringLiteral(": ") + placeholderValueText(it.value()));
  details_ = new QLabel(lines.join(QLatin1Char('\n')), this);
  details_->setObjectName(QStringLiteral("placeholder-inputs"));
  details_->setAlignment(Qt::AlignCenter);
  // QLabel detects rich text by default; an input that holds tags has to appear as typed.
  details_->setTextFormat(Qt::PlainText);
  details_->setVisible(!lines.isEmpty());

  const int inset = int(std::lround(st_.inset));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(appBar_);
  auto *body = new QVBoxLayout;
  body->setContentsMargins(inset, inset, inset, inset);
  body->setSpacing(0);
  body->addStretch(1);
  body->addWidget(title_);
  body->addSpacing(int(std::lround(st_.gapAfterTitle)));
  body->addWidget(text_);
  body->addSpacing(int(std::lround(st_.gapAfterTitle)));
  body->addWidget(details_);
  // Spare height is shared 1:2, so 300 spare pixels put 100 above the text and 200 below it.
  body->addStretch(2);
  layout->addLayout(body, 1);
  applyStyles();
}

void PlaceholderPage::applyStyles() {
  // A call that arrives while styles are being applied returns at once instead of recursing.
  if (styling_) return;
  styling_ = true;
  const AppTheme &t = themeOf(this);
  applyTextStyle(title_, t.text(st_.titleRole), t);
  applyTextStyle(text_, t.text(st_.textRole), t);
  applyTextStyle(details_, t.text(st_.detailRole), t);
  styling_ = false;
}

void PlaceholderPage::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyStyles();
}

}  // namespace tarvolo
