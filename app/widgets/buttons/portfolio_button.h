#pragma once

#include "style/portfolio_style.h"

#include <QAbstractButton>

namespace tarvolo {

class ProgressSpinner;

// The portfolio's stadium button (filled in the accent or outlined). While
// busy it shows a small spinner in place of its label and takes no clicks.
class PortfolioButton : public QAbstractButton {
  Q_OBJECT
 public:
  PortfolioButton(const style::PortfolioButton &st, const QString &label, QWidget *parent = nullptr);

  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  style::PortfolioButton st_;
  ProgressSpinner *spinner_ = nullptr;
  bool busy_ = false;
  bool hover_ = false;
};

}  // namespace tarvolo
