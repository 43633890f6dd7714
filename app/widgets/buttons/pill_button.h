#pragma once

#include "widgets/buttons/button_styles.h"

#include <QAbstractButton>
#include <QPointF>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tarvolo {

// Base of the two pill-shaped buttons: the pill sits inside `margin`, the
// label inside `padding`, centred. A press anywhere on the widget, the margin
// included, runs the tap action with an ink ripple clipped to the pill;
// without an action the button does nothing and shows no ripple. It has no
// disabled or loading look of its own.
class PillButton : public QAbstractButton {
  Q_OBJECT
 public:
  using OnTap = std::function<void()>;

  QString label() const { return text(); }
  void setLabel(const QString &label);
  void setOnTap(OnTap onTap);
  bool hasOnTap() const { return bool(onTap_); }
  void setMargin(const style::Insets &margin);
  void setPadding(const style::Insets &padding);
  void setTextStyle(std::optional<style::TextStyle> textStyle);
  const style::Insets &margin() const { return margin_; }
  const style::Insets &padding() const { return padding_; }

  // The pill inside the margin, in widget coordinates.
  QRectF pillRect() const;
  // The label's resolved style under the current theme.
  style::TextStyle resolvedTextStyle() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  PillButton(const style::PillButton &st, QString label, OnTap onTap, QWidget *parent);

  // What the subclass paints under the label, inside `pill`.
  virtual void paintPill(QPainter &p, const QRectF &pill) = 0;
  virtual style::TextStyle defaultTextStyle() const = 0;

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool hitButton(const QPoint &pos) const override;

  const style::PillButton &st() const { return st_; }

 private:
  void updateInteractivity();

  style::PillButton st_;
  OnTap onTap_;
  style::Insets margin_;
  style::Insets padding_;
  std::optional<style::TextStyle> textStyle_;
  QVariantAnimation *ripple_ = nullptr;
  QPointF rippleCentre_;
};

}  // namespace tarvolo
