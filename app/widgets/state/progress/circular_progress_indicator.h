#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tarvolo {

// The indeterminate spinner of a page or section that is loading: an arc in
// the theme's primary colour turning once a second while it is shown.
class CircularProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit CircularProgressIndicator(QWidget *parent = nullptr);
  ~CircularProgressIndicator() override;

  QSize sizeHint() const override;
  bool isSpinning() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  QVariantAnimation *spin_ = nullptr;
};

}  // namespace tarvolo
