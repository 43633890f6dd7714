/*
 * Stacks a header over a host widget whose single body is swapped as the section moves between
 * loading, content, empty and failed. The show methods prepare a body and hand it to setBody,
 * which retires the old one and records the look; a content build that throws goes through
 * buildFailed to the failure look instead. The card wraps the host and not the body, so it can be
 * switched on or off without a rebuild. The constructor ends in showLoading, so a section has a
 * body from the start.
 */
#include "widgets/sections/section_view.h"

#include "themes/tarvolo_style.h"
#include "utils/diagnostics/unhandled_error.h"
#include "widgets/cards/surface_card.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/sections/section_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

SectionView::SectionView(QWidget *parent) : SectionView(style::kSectionView, parent) {}

SectionView::SectionView(const style::SectionView &st, QWidget *parent) : QWidget(parent), st_(st) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(int(std::lround(st_.headerGap)));

  header_ = new QWidget(this);
  auto *headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto *texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  title_ = sections::text(QString(), st_.titleRole, Tone::plain, header_);
  title_->setObjectName(QStringLiteral("section-title"));
  auto *subtitle = sections::text(QString(), st_.subtitleRole, Tone::plain, header_);
  subtitle->setOpacity(st_.subtitleAlpha);
  subtitle_ = subtitle;
  subtitle_->setObjectName(QStringLiteral("section-subtitle"));
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  headerRow->addLayout(texts, 1);
  title_->hide();
  subtitle_->hide();
  // A hidden header takes no room and no spacing in layout_, so a section without a title starts
  // right at its body.
  header_->hide();
  layout_->addWidget(header_);

  bodyHost_ = new QWidget(this);
  bodyLayout_ = new QVBoxLayout(bodyHost_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  layout_->addWidget(bodyHost_);
  showLoading();
}

void SectionView::setTitle(const QString &title) {
  title_->setText(title);
  title_->setVisible(!title.isEmpty());
  // Judged by the texts and not by isVisible, which is false for both labels as long as the
  // section itself is not on screen.
  header_->setVisible(!title_->text().isEmpty() || !subtitle_->text().isEmpty() || action_);
}

void SectionView::setSubtitle(const QString &subtitle) {
  subtitle_->setText(subtitle);
  subtitle_->setVisible(!subtitle.isEmpty());
  header_->setVisible(!title_->text().isEmpty() || !subtitle_->text().isEmpty() || action_);
}

void SectionView::setHeaderAction(QWidget *action) {
  // The section owns its action and deletes the old one at once. Null just removes it, and the
  // header then stays only for a title or subtitle.
  delete action_;
  action_ = action;
  if (action_) static_cast<QHBoxLayout *>(header_->layout())->addWidget(action_, 0, Qt::AlignTop);
  header_->setVisible(!title_->text().isEmpty() || !subtitle_->text().isEmpty() || action_);
}

void SectionView::setCard(bool card) {
  if (card == carded_) return;
  carded_ = card;
  if (card) {
    layout_->removeWidget(bodyHost_);
    SurfaceCard::Look look;
    look.padding = st_.cardPadding;
    look.borderRadius = st_.cardRadius;
    card_ = new SurfaceCard(bodyHost_, look, this);
    layout_->addWidget(card_);
  } else if (card_) {
    // The host is taken back before the card goes, because a widget deletes its children with it
    // and the body would be lost.
    bodyHost_->setParent(this);
    layout_->removeWidget(card_);
    layout_->addWidget(bodyHost_);
    bodyHost_->show();
    card_->deleteLater();
    card_ = nullptr;
  }
}

void SectionView::showLoading(QWidget *skeleton) {
  if (!skeleton) {
    skeleton = new SkeletonTable(3, 2);
    // Only the default skeleton gets the fixed height; one passed in keeps its own size.
    skeleton->setFixedHeight(int(std::lround(st_.skeletonHeight)));
  }
  setBody(skeleton, Look::loading);
}

void SectionView::showEmpty(const QString &text) {
  // The same text again keeps the widgets already shown.
  if (look_ == Look::empty && message() == text) return;
  setBody(messageView(text, {}), Look::empty);
}

void SectionView::showFailure(const QString &text, std::function<void()> retry) {
  // Built anew on each call, even for the same text, because a new retry callback cannot be
  // compared with the old one.
  setBody(messageView(text, std::move(retry)), Look::failed);
}

QString SectionView::message() const { return message_ ? message_->text() : QString(); }

QPushButton *SectionView::retryButton() const { return retry_; }

void SectionView::setBody(QWidget *body, Look look) {
  if (body_ && body_ != body) {
    // Deletion is deferred because a click on Retry may still be running inside the old body;
    // hidden, it takes no space until then.
    body_->hide();
    body_->deleteLater();
  }
  // A slice describes content only. showContent stores it before calling this, so it must survive
  // for that look.
  if (look != Look::content) slice_.reset();
  // messageView has already set both pointers for the new view when an empty or failed look
  // arrives, so they are cleared only for the other two, where they would point into the body
  // being deleted.
  if (look != Look::empty && look != Look::failed) {
    message_ = nullptr;
    retry_ = nullptr;
  }
  body_ = body;
  look_ = look;
  if (body_) {
    body_->setParent(bodyHost_);
    bodyLayout_->addWidget(body_);
    body_->show();
  }
}

void SectionView::buildFailed(const std::exception_ptr &error) {
  reportUnhandledError(QStringLiteral("Building the section \"") + title_->text() + QStringLiteral("\""), error);
  // Passes no retry, so this failure shows no button.
  setBody(messageView(QString::fromLatin1(kBuildFailure), {}), Look::failed);
}

QWidget *SectionView::messageView(const QString &text, std::function<void()> retry) {
  auto *view = new QWidget;
  auto *column = new QVBoxLayout(view);
  const int pad = int(std::lround(st_.messagePadding));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(int(std::lround(st_.retryGap)));
  auto *label = sections::text(text, st_.messageRole, Tone::plain, view);
  label->setObjectName(QStringLiteral("section-message"));
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label);
  message_ = label;
  retry_ = nullptr;
  if (retry) {
    auto *button = new QPushButton(QString::fromLatin1(kRetry), view);
    button->setObjectName(QStringLiteral("section-retry"));
    setButtonVariant(button, ButtonVariant::elevated);
    button->setCursor(Qt::PointingHandCursor);
    // The button's connection holds the callback, and with `this` as context it also ends when the
    // section is destroyed.
    connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    retry_ = button;
  }
  return view;
}

}  // namespace tarvolo
