#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

// The companies whose scan failed, one line each, "Could not load the option
// chain for <ticker>" with a "Retry" for that company, and "Retry all" when
// there are several. Hidden while no company failed; the retries are off
// while a scan runs.
class ScanFailuresView : public QWidget {
  Q_OBJECT
 public:
  ScanFailuresView(std::function<void(const QString &ticker)> onRetry, std::function<void()> onRetryAll,
                   QWidget *parent = nullptr);

  void setFailures(const QStringList &tickers, bool scanning);
  const QStringList &tickers() const { return tickers_; }

  static QString lineFor(const QString &ticker);
  // The retry of a company's line; null when it is not listed.
  QPushButton *retryButton(const QString &ticker) const;
  QPushButton *retryAllButton() const { return retryAll_; }

 private:
  std::function<void(const QString &)> onRetry_;
  std::function<void()> onRetryAll_;
  QStringList tickers_;
  bool scanning_ = false;
  bool built_ = false;
  QPushButton *retryAll_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QWidget *rows_ = nullptr;
  QVBoxLayout *rowsLayout_ = nullptr;
};

}  // namespace tarvolo
