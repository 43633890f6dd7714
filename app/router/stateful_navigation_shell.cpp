/*
 * Holds one page stack per branch and shows one at a time. goBranch just passes the request to the
 * router, while showBranch makes the visible switch.
 */
#include "router/stateful_navigation_shell.h"

#include "router/app_router.h"
#include "router/route_page.h"

#include <QStackedLayout>

namespace tarvolo {

StatefulNavigationShell::StatefulNavigationShell(AppRouter &router, const std::vector<QString> &navigatorLabels,
                                                 QWidget *parent)
    : QWidget(parent), router_(&router) {
  setObjectName(QStringLiteral("navigation-shell"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  // The order of the labels fixes each branch's index.
  for (const QString &label : navigatorLabels) {
    auto *navigator = new PageStackView(this);
    navigator->setObjectName(label);
    stack_->addWidget(navigator);
    navigators_.push_back(navigator);
  }
}

void StatefulNavigationShell::goBranch(int index) {
  // The QPointer is null once the router is destroyed; the request is then dropped.
  if (router_) router_->goBranch(index);
}

PageStackView *StatefulNavigationShell::navigator(int index) const {
  if (index < 0 || index >= int(navigators_.size())) return nullptr;
  return navigators_[std::size_t(index)];
}

void StatefulNavigationShell::showBranch(int index) {
  PageStackView *target = navigator(index);
  if (!target) return;
  stack_->setCurrentWidget(target);
  // The signal reports real changes: the index starts at 0, so showing branch 0 first emits
  // nothing.
  if (currentIndex_ == index) return;
  currentIndex_ = index;
  Q_EMIT currentIndexChanged(index);
}

}  // namespace tarvolo
