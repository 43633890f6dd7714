#pragma once

#include "widgets/loaders/loader_styles.h"

#include <QWidget>

class QVariantAnimation;

namespace tarvolo {

// An endless circular progress indicator in a colour of the theme. It turns
// only while shown.
class ProgressSpinner : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressSpinner(QWidget *parent = nullptr);
  ProgressSpinner(const style::ProgressSpinner &st, QWidget *parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  style::ProgressSpinner st_;
  QVariantAnimation *spin_ = nullptr;
};

}  // namespace tarvolo
