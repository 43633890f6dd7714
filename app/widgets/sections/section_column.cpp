/*
 * Keeps a fixed set of titled sections in one column and swaps that column for a single failure or
 * empty view when there is nothing to show. The sections are built once in the constructor and
 * only hidden, so their bodies survive a failure. The replacement view is made on demand and
 * remembered by a key of kind and text, so repeating the same message does not rebuild it.
 */
#include "widgets/sections/section_column.h"

#include "widgets/sections/failure_view.h"
#include "widgets/sections/section_parts.h"
#include "widgets/layout/layout_hold.h"

#include <QVBoxLayout>

namespace tarvolo {

HeaderSection::HeaderSection(QString title, QWidget *parent) : QWidget(parent), title_(std::move(title)) {
  layout_ = sections::columnLayout(this);
  header_ = new CompanyDetailTabHeader(title_, {}, this);
  layout_->addWidget(header_);
}

void HeaderSection::setAskAi(CompanyDetailTabHeader::OnAskAi onAskAi) {
  const bool wanted = bool(onAskAi);
  // The header is rebuilt only when the pill appears or goes.
  if (wanted == hasAskAi_) return;
  hasAskAi_ = wanted;
  holdLayoutForThisTurn(parentWidget());
  auto *next = new CompanyDetailTabHeader(title_, std::move(onAskAi), this);
  layout_->replaceWidget(header_, next);
  header_->hide();
  // Hidden first, so that it does not turn into a window of its own when it loses its parent.
  // deleteLater allows the call to come from the header's own click.
  header_->setParent(nullptr);
  header_->deleteLater();
  header_ = next;
  header_->show();
}

void HeaderSection::setVisible(bool visible) {
  // The tab shows its sections one by one as it renders: the column is laid
  // out once after them.
  if (visible && isHidden()) holdLayoutForThisTurn(parentWidget());
  QWidget::setVisible(visible);
}

void HeaderSection::setBody(QWidget *body) {
  // Clearing a body that is already empty changes nothing, so no layout is held for it.
  if (body || body_) holdLayoutForThisTurn(parentWidget());
  sections::retire(body_);
  body_ = body;
  if (body_) {
    layout_->addWidget(body_);
    body_->show();
  }
}

SectionColumn::SectionColumn(const QStringList &titles, int padding, int bottom, QWidget *parent) : QWidget(parent) {
  layout_ = sections::columnLayout(this);
  columnWidget_ = new QWidget(this);
  auto *outer = new QVBoxLayout(columnWidget_);
  outer->setContentsMargins(padding, 0, padding, bottom);
  auto *column = new QVBoxLayout();
  column->setSpacing(0);
  outer->addLayout(column);
  outer->addStretch(1);
  for (const QString &title : titles) {
    auto *section = new HeaderSection(title, columnWidget_);
    sections_.push_back(section);
    column->addWidget(section);
  }
  layout_->addWidget(columnWidget_);
  // Neither the column nor a view shows until one of the show methods is called.
  columnWidget_->hide();
}

HeaderSection *SectionColumn::section(const QString &title) const {
  // With equal titles the first section wins.
  for (HeaderSection *s : sections_)
    if (s->title() == title) return s;
  return nullptr;
}

void SectionColumn::showFailure(const QString &text, std::function<void()> retry) {
  // The prefix keeps a failure and an empty text with the same words apart.
  const QString key = QStringLiteral("failure:") + text;
  if (!columnShown_ && view_ && viewKey_ == key) return;
  showView(failureView(QStringLiteral("Error: ") + text, std::move(retry)), key);
}

void SectionColumn::showEmpty(const QString &text) {
  const QString key = QStringLiteral("empty:") + text;
  if (!columnShown_ && view_ && viewKey_ == key) return;
  showView(sections::message(text), key);
}

void SectionColumn::showView(QWidget *view, const QString &key) {
  sections::retire(view_);
  view_ = view;
  viewKey_ = key;
  layout_->addWidget(view_);
  columnWidget_->hide();
  view_->show();
  columnShown_ = false;
}

void SectionColumn::showColumn() {
  sections::retire(view_);
  view_ = nullptr;
  // With the key cleared, the same message later builds a new view.
  viewKey_.clear();
  columnWidget_->show();
  columnShown_ = true;
}

}  // namespace tarvolo
