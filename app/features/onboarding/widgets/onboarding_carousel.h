#pragma once

#include "features/onboarding/onboarding_style.h"
#include "models/onboarding/onboarding_page.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tarvolo {

class PaginatedHorizontalScrollWidget;

// The round forward control: a ring showing how far the user is, around a
// filled button with an arrow.
class OnboardingForwardButton : public QWidget {
  Q_OBJECT
 public:
  OnboardingForwardButton(const style::OnboardingCarousel &st, QWidget *parent = nullptr);
  void setProgress(double progress);  // 0..1
  double progress() const { return progress_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  style::OnboardingCarousel st_;
  double progress_ = 0;
};

// The onboarding's pages one at a time (swiped sideways), each an image
// with its title and sentence below, a "Skip" control at the top right and
// the forward control at the bottom. It starts at its first page, reports
// every change of page, and calls `onFinish` from "Skip" or from the
// forward control on the last page.
class OnboardingCarousel : public QWidget {
  Q_OBJECT
 public:
  OnboardingCarousel(QList<OnboardingPage> pages, std::function<void()> onFinish, QWidget *parent = nullptr);
  OnboardingCarousel(const style::OnboardingCarousel &st, QList<OnboardingPage> pages, std::function<void()> onFinish,
                     QWidget *parent = nullptr);

  int currentPage() const;
  int pageCount() const { return int(pages_.size()); }
  QAbstractButton *skipButton() const { return skip_; }
  OnboardingForwardButton *forwardButton() const { return forward_; }
  PaginatedHorizontalScrollWidget *pager() const { return pager_; }
  void goForward();

 Q_SIGNALS:
  void pageChanged(int index);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QWidget *buildPage(const OnboardingPage &page);
  void onPage(int index);

  style::OnboardingCarousel st_;
  QList<OnboardingPage> pages_;
  std::function<void()> onFinish_;
  PaginatedHorizontalScrollWidget *pager_ = nullptr;
  QAbstractButton *skip_ = nullptr;
  OnboardingForwardButton *forward_ = nullptr;
  int shown_ = 0;
};

}  // namespace tarvolo
