#pragma once

#include "widgets/pager/pager_style.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tarvolo {

class PaginatedHorizontalScrollCubit;

// Views shown as pages side by side, one at a time, each as wide as the view
// and wrapped in `itemPadding`, with a row of dots below when there is more
// than one page and the dots are wanted. The user pages with a horizontal
// drag (a drag past a fifth of the page moves on), a horizontal wheel or
// trackpad swipe, the arrow keys, or a click on a dot; a page that has
// settled becomes the holder's current page, which the dots follow. With no
// pages the view is hidden and takes no space.
class PaginatedHorizontalScrollWidget : public QWidget {
  Q_OBJECT
 public:
  PaginatedHorizontalScrollWidget(QList<QWidget *> pages, double height, style::Insets itemPadding,
                                  bool showIndicator, QWidget *parent = nullptr);
  PaginatedHorizontalScrollWidget(const style::Pager &st, QList<QWidget *> pages, double height,
                                  style::Insets itemPadding, bool showIndicator, QWidget *parent = nullptr);
  ~PaginatedHorizontalScrollWidget() override;

  // Replaces the pages (the old ones are deleted); the current page stays,
  // moved to the last page when the new list is shorter.
  void setPages(QList<QWidget *> pages);
  const QList<QWidget *> &pages() const { return pages_; }
  int pageCount() const { return int(pages_.size()); }

  PaginatedHorizontalScrollCubit *cubit() const { return cubit_; }
  int currentPage() const;
  // Position of the strip in pages (fractional while moving).
  double pagePosition() const { return position_; }

  void animateToPage(int index);
  void jumpToPage(int index);

  QWidget *strip() const { return strip_; }
  QWidget *dots() const { return dots_; }
  bool dotsShown() const;
  // Where dot `index` is drawn, in the dots row's coordinates.
  QRectF dotRect(int index) const;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  friend class PagerStrip;
  friend class PagerDots;

  void layoutPages();
  void setPosition(double position);
  void settle(int index);
  void onPageChanged(int index);
  void updateShape();
  void dragStarted();
  void dragMoved(double dx);
  void dragEnded(double dx);
  void wheelMoved(double dx);

  style::Pager st_;
  double height_;
  style::Insets itemPadding_;
  bool showIndicator_;
  QList<QWidget *> pages_;
  PaginatedHorizontalScrollCubit *cubit_ = nullptr;
  QWidget *strip_ = nullptr;
  QWidget *dots_ = nullptr;
  QVariantAnimation *animation_ = nullptr;
  double position_ = 0;
  double dragStart_ = 0;
  int target_ = 0;
  double wheelAccumulated_ = 0;
};

}  // namespace tarvolo
