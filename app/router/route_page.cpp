/*
 * Implements a page that can be marked unmounted while its widget still exists, and a stacked view
 * that adds, shows and removes such pages. Removal unmounts the page first, then takes it off the
 * stack, hides it and leaves deletion to the event loop, so unmountedChanged reaches its listeners
 * while the widget is alive. Code that holds just an inner widget finds the page state by walking
 * up the parents.
 */
#include "router/route_page.h"

#include <QApplication>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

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
  // Setting the same widget again must not reach deleteLater below, which would destroy the
  // content being kept.
  if (content_ == content) return;
  if (content_) {
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = content;
  if (content_) {
    content_->setParent(this);
    layout()->addWidget(content_);
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    content_->show();
  }
}

void RoutePage::unmount() {
  if (!mounted_) return;
  // Cleared before the signal, so a slot that asks isMounted already gets false and a repeated
  // unmount does nothing.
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
  // QStackedLayout makes just its first widget current by itself; later pages need this call.
  stack_->setCurrentWidget(page);
}

void PageStackView::removePage(RoutePage *page) {
  if (!page) return;
  QWidget *focused = QApplication::focusWidget();
  const bool hadFocus = focused && (focused == page || page->isAncestorOf(focused));
  // Each page below remembers the control that had the keyboard when it was
  // left (the row that opened the page that goes). Taken now: hiding the
  // focused page (which removing it does) moves the focus on by itself.
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> remembered;
  if (hadFocus)
    for (int i = 0; i < stack_->count(); ++i)
      if (QWidget *other = stack_->widget(i); other && other != page) remembered.emplace_back(other, other->focusWidget());
  page->unmount();
  stack_->removeWidget(page);
  page->hide();
  page->deleteLater();
  if (!hadFocus) return;
  QPointer<PageStackView> self(this);
  // Runs once the removal has settled which page is current. If B is removed from above A while it
  // holds the focus, A is shown and the control remembered for A gets the focus back.
  QTimer::singleShot(0, this, [self, remembered = std::move(remembered)] {
    if (!self || !self->currentPage()) return;
    QWidget *shown = self->currentPage();
    QWidget *to = nullptr;
    for (const auto &[other, control] : remembered)
      if (other == shown) to = control;
    // The control may have been deleted since, which nulls its QPointer, or moved out of the shown
    // page; the focus then stays where it is.
    if (!to || !shown->isAncestorOf(to)) return;
    if (to->isVisible() && to->isEnabled() && !to->hasFocus()) to->setFocus(Qt::OtherFocusReason);
  });
}

void PageStackView::showPage(QWidget *page) {
  if (page && stack_->indexOf(page) >= 0) stack_->setCurrentWidget(page);
}

QWidget *PageStackView::currentPage() const { return stack_->currentWidget(); }

}  // namespace tarvolo
