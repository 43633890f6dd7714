#pragma once

#include "widgets/loaders/loader_styles.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace tarvolo {

// A dark rounded box with a white spinner and a message, laid over a screen
// while a longer computation runs. It has no timer: whoever shows it removes
// it when the work ends.
class LoadingToast : public QWidget {
  Q_OBJECT
 public:
  explicit LoadingToast(QString message, QWidget *parent = nullptr);
  LoadingToast(const style::LoadingToast &st, QString message, QWidget *parent = nullptr);

  // A toast over `page`, centred across it, its box's bottom `bottomOffset`
  // above the page's bottom edge, following the page's size.
  static LoadingToast *showOver(QWidget *page, const QString &message, double bottomOffset);

  QString message() const { return message_; }
  void setMessage(const QString &message);
  // The box (without the room its shadow needs), in widget coordinates.
  QRectF boxRect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void reposition();
  QFont messageFont() const;
  style::Insets shadowRoom() const;

  style::LoadingToast st_;
  QString message_;
  QVariantAnimation *spin_ = nullptr;
  QPointer<QWidget> page_;
  double bottomOffset_ = 0;
};

}  // namespace tarvolo
