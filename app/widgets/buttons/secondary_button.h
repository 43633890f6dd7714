#pragma once

#include "widgets/buttons/pill_button.h"

namespace tarvolo {

// The outlined companion of MainButton: a transparent pill (corner radius 50)
// with a 1-wide border in the theme's on-primary colour at alpha 0.6, the
// label centred in 16-point medium body text in on-primary.
class SecondaryButton : public PillButton {
  Q_OBJECT
 public:
  SecondaryButton(QString label, OnTap onTap, QWidget *parent = nullptr);
  SecondaryButton(const style::PillButton &st, QString label, OnTap onTap, QWidget *parent = nullptr);

 protected:
  void paintPill(QPainter &p, const QRectF &pill) override;
  style::TextStyle defaultTextStyle() const override;
};

}  // namespace tarvolo
