#pragma once

#include "style/widget_styles.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolo {

// Stands in for a screen section that failed: centred and inset by 24, the
// outlined error symbol, "Error", the message and a "Retry" button. The
// button is always shown; pressing it only calls `onRetry` and leaves it to
// the screen to replace this view.
class ErrorStateWidget : public QWidget {
  Q_OBJECT
 public:
  ErrorStateWidget(QString message, std::function<void()> onRetry, QWidget *parent = nullptr);
  ErrorStateWidget(const style::ErrorState &st, QString message, std::function<void()> onRetry,
                   QWidget *parent = nullptr);

  QString message() const;
  void setMessage(const QString &message);
  void setOnRetry(std::function<void()> onRetry) { onRetry_ = std::move(onRetry); }

  QWidget *icon() const { return icon_; }
  QLabel *headingLabel() const { return heading_; }
  QLabel *messageLabel() const { return message_; }
  QPushButton *retryButton() const { return retry_; }

  static constexpr const char *kHeading = "Error";
  static constexpr const char *kRetry = "Retry";

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void applyStyles();

  style::ErrorState st_;
  QWidget *icon_ = nullptr;
  QLabel *heading_ = nullptr;
  QLabel *message_ = nullptr;
  QPushButton *retry_ = nullptr;
  std::function<void()> onRetry_;
  bool styling_ = false;
};

}  // namespace tarvolo
