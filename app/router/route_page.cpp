#include "router/route_page.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolo {

RoutePage::RoutePage(RouteState state, QString name, QVariant arguments, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), name_(std::move(name)), arguments_(std::move(arguments)) {
  setObjectName(QStringLiteral("route-page"));
  setProperty("location", state_.location);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void RoutePage::setContent(QWidget *content) {
  if (content_ == content) return;
  if (content_) {
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = content;
  if (content_) {
    content_->setParent(this);
    layout()->addWidget(content_);
    content_->show();
  }
}

void RoutePage::unmount() {
  if (!mounted_) return;
  mounted_ = false;
  Q_EMIT unmountedChanged();
  // Pages and screens nested in this one (the shell's branch pages) go with it.
  for (RoutePage *inner : findChildren<RoutePage *>()) inner->unmount();
}

RoutePage *RoutePage::of(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    if (auto *page = qobject_cast<RoutePage *>(const_cast<QWidget *>(w))) return page;
  }
  return nullptr;
}

bool RoutePage::isMounted(const QWidget *widget) {
  if (!widget) return false;
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    if (auto *page = qobject_cast<const RoutePage *>(w); page && !page->mounted_) return false;
  }
  return true;
}

PageStackView::PageStackView(QWidget *parent) : QWidget(parent) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
}

void PageStackView::addPage(RoutePage *page) {
  stack_->addWidget(page);
  stack_->setCurrentWidget(page);
}

void PageStackView::removePage(RoutePage *page) {
  if (!page) return;
  page->unmount();
  stack_->removeWidget(page);
  page->hide();
  page->deleteLater();
}

void PageStackView::showPage(QWidget *page) {
  if (page && stack_->indexOf(page) >= 0) stack_->setCurrentWidget(page);
}

QWidget *PageStackView::currentPage() const { return stack_->currentWidget(); }

}  // namespace tarvolo
