#pragma once

#include "style/color.h"
#include "style/style_types.h"

#include <QAbstractButton>
#include <QEasingCurve>

#include <optional>

class QVariantAnimation;

namespace tarvolo {

namespace style {

// One look of a toggle chip; `dot` draws an 8 px dot before the label.
struct ToggleChipLook {
  Argb background;
  Argb border;
  Argb label;
  std::optional<Argb> dot = std::nullopt;
};

// A pill chip with an "on" and an "off" look; a change between them blends
// the colours over `animationMs`.
struct ToggleChip {
  ToggleChipLook on;
  ToggleChipLook off;
  int animationMs = 180;
  QEasingCurve::Type easing = QEasingCurve::OutCubic;
  Insets padding = Insets::symmetric(14, 6);
  double labelSize = 12;
  int labelWeight = 500;
  int minHeight = 30;
};

}  // namespace style

// A pill chip that shows whether something is on. It keeps no state of its
// own beyond the look: a click reports through `clicked`, the owner decides
// and calls `setOn`, which animates the change.
class ToggleChip : public QAbstractButton {
  Q_OBJECT
 public:
  ToggleChip(const style::ToggleChip &st, const QString &label, bool on, QWidget *parent = nullptr);
  ~ToggleChip() override;

  void setOn(bool on);
  bool isOn() const { return on_; }
  // 0 for the off look, 1 for the on look, in between while it changes.
  double onness() const { return onness_; }
  bool isAnimating() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::ToggleChip st_;
  bool on_;
  double onness_;
  QVariantAnimation *animation_ = nullptr;
};

}  // namespace tarvolo
