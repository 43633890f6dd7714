/*
 * Builds a padded column with the centred failure text and, when a retry is given, a button that
 * calls it; the caller gets the finished widget and places it.
 */
#include "widgets/sections/failure_view.h"

#include "themes/tarvolo_style.h"
#include "widgets/sections/section_style.h"
#include "widgets/sections/section_text.h"
#include "widgets/sections/section_view.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolo {

QWidget *failureView(const QString &text, std::function<void()> retry, QWidget *parent) {
  const style::SectionView &st = style::kSectionView;
  // With no parent given, the view belongs to the caller until a layout or another widget adopts
  // it; the label and button are its children and go with it.
  auto *view = new QWidget(parent);
  view->setObjectName(QStringLiteral("section-failure-view"));
  auto *column = new QVBoxLayout(view);
  const int pad = int(std::lround(st.messagePadding));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(int(std::lround(st.retryGap)));
  auto *label = sections::text(text, st.messageRole, Tone::plain, view);
  label->setObjectName(QStringLiteral("section-message"));
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label);
  // An empty std::function tests false, which leaves the text alone without a button.
  if (retry) {
    auto *button = new QPushButton(QString::fromLatin1(SectionView::kRetry), view);
    button->setObjectName(QStringLiteral("section-retry"));
    setButtonVariant(button, ButtonVariant::elevated);
    button->setCursor(Qt::PointingHandCursor);
    // Queued: the retry's first state change rebuilds the section, and with
    // it this button.
    QObject::connect(button, &QPushButton::clicked, view, [retry = std::move(retry)] { retry(); }, Qt::QueuedConnection);
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  return view;
}

}  // namespace tarvolo
