#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QStackedLayout;

namespace tarvolo {

class AppRouter;
class PageStackView;

// The content of the stateful shell route: one navigator per branch, each
// with its own page stack, of which the current branch is shown. Switching
// branches keeps every branch's pages and their state. Branches are built the
// first time they are shown.
class StatefulNavigationShell : public QWidget {
  Q_OBJECT
 public:
  StatefulNavigationShell(AppRouter &router, const std::vector<QString> &navigatorLabels, QWidget *parent = nullptr);

  int currentIndex() const { return currentIndex_; }
  int branchCount() const { return int(navigators_.size()); }
  // Opens branch `index` at its current location (its stack intact); a
  // branch never shown opens at its first route. Goes through the router's
  // redirect like any navigation.
  void goBranch(int index);

  // The navigator of a branch (its objectName is the navigator's label).
  PageStackView *navigator(int index) const;
  void showBranch(int index);

 Q_SIGNALS:
  void currentIndexChanged(int index);

 private:
  QPointer<AppRouter> router_;
  QStackedLayout *stack_ = nullptr;
  std::vector<PageStackView *> navigators_;
  int currentIndex_ = 0;
};

}  // namespace tarvolo
