#pragma once

#include "widgets/loaders/loader_styles.h"

#include <QImage>
#include <QWidget>

namespace tarvolo {

class SkeletonAnimationCubit;

// Wraps a placeholder and lets a light band sweep diagonally across it while
// the real content loads. The placeholder's own colours never show: wherever
// it paints, the shimmer's gradient (base, base, highlight, base, base at 0,
// 0.35, 0.5, 0.65, 1 from the top-left to the bottom-right corner, shifted
// sideways by the offset in widths) takes their place, keeping their
// opacity. Base and highlight are grey 800 and 700 in a dark theme, grey 300
// and 100 in a light one. Every shimmer follows the one shared clock; a
// hidden shimmer stops listening until it is shown again.
//
// The placeholder is laid out as a normal child but painted only into the
// shimmer's cached image; it is painted again when its size or the theme
// changes, or after invalidatePlaceholder().
class SkeletonAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit SkeletonAnimation(QWidget *child, QWidget *parent = nullptr);
  SkeletonAnimation(const style::Skeleton &st, QWidget *child, QWidget *parent = nullptr);
  ~SkeletonAnimation() override;

  QWidget *child() const { return child_; }
  SkeletonAnimationCubit *cubit() const { return cubit_; }
  // The band's offset (0 before the first tick).
  double offset() const;
  // Base and highlight colours under the current theme.
  style::Argb baseColor() const;
  style::Argb highlightColor() const;

  void invalidatePlaceholder();

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void watch(QObject *object);
  void renderPlaceholder();

  style::Skeleton st_;
  QWidget *child_ = nullptr;
  SkeletonAnimationCubit *cubit_ = nullptr;
  QImage placeholder_;
  QImage frame_;
  bool stale_ = true;
  bool rendering_ = false;
};

}  // namespace tarvolo
