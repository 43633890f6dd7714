#pragma once

#include "widgets/buttons/gradient_type.h"
#include "widgets/buttons/pill_button.h"

namespace tarvolo {

// The app's main call to action: a pill (corner radius 50) filled with the
// gradient of its type, the label centred in 16-point medium body text (in
// dark ink on the lime gradient, in the theme's on-primary colour otherwise)
// unless a text style is given.
class MainButton : public PillButton {
  Q_OBJECT
 public:
  MainButton(QString label, OnTap onTap, GradientType gradientType = GradientType::primary,
             QWidget *parent = nullptr);
  MainButton(const style::PillButton &st, QString label, OnTap onTap, GradientType gradientType,
             QWidget *parent = nullptr);

  GradientType gradientType() const { return gradientType_; }
  void setGradientType(GradientType type);

 protected:
  void paintPill(QPainter &p, const QRectF &pill) override;
  style::TextStyle defaultTextStyle() const override;

 private:
  GradientType gradientType_;
};

}  // namespace tarvolo
