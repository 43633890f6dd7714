#pragma once

#include "widgets/loaders/loader_styles.h"

#include <QWidget>

#include <functional>

namespace tarvolo {

class SkeletonAnimation;

// Base of the skeleton placeholders: a box with padding around a shimmer
// around the placeholder's painting.
class SkeletonView : public QWidget {
  Q_OBJECT
 public:
  SkeletonAnimation *shimmer() const { return shimmer_; }
  QWidget *painting() const { return painting_; }

 protected:
  SkeletonView(const style::Skeleton &st, style::Insets padding, QWidget *parent);
  // Puts `painting` inside the shimmer; called once by the subclass.
  void setPainting(QWidget *painting);

  const style::Skeleton &st() const { return st_; }

 private:
  style::Skeleton st_;
  SkeletonAnimation *shimmer_ = nullptr;
  QWidget *painting_ = nullptr;
};

// A placeholder painting drawn by a function of the painter, the painting's
// size and the theme's darkness; optionally painted with an offset into its
// own padding (the chart skeletons draw their label stubs there).
class SkeletonPainting : public QWidget {
 public:
  using Paint = std::function<void(QPainter &, double w, double h, bool dark)>;

  SkeletonPainting(Paint paint, style::Insets inset, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Paint paint_;
  style::Insets inset_;
};

}  // namespace tarvolo
