#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolo {

// The list's one-time tutorial bubble: a title and a subtitle on a raised
// card; a click anywhere on it dismisses it.
class CompaniesListTooltip : public QWidget {
  Q_OBJECT
 public:
  CompaniesListTooltip(QString title, QString subtitle, std::function<void()> onDismiss, QWidget *parent = nullptr);

  const QString &title() const { return title_; }
  const QString &subtitle() const { return subtitle_; }
  QSize sizeHint() const override;
  // The bubble's size for a parent of width `available`.
  QSize sizeFor(int available) const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString title_;
  QString subtitle_;
  std::function<void()> onDismiss_;
};

}  // namespace tarvolo
