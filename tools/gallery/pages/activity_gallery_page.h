#pragma once

#include <QString>
#include <functional>
#include <QWidget>

class QVBoxLayout;

namespace tarvolo {

// The company activity elements, for looking: insider and congressional trade
// rows and the earnings schedule from fixed records; with a demo backend the
// Dividends, Earnings and Trades tabs of one company, one at a time.
class ActivityGalleryPage : public QWidget {
  Q_OBJECT
 public:
  explicit ActivityGalleryPage(QWidget *parent = nullptr);
  // Signs in to a loopback demo backend and shows the tabs of `ticker`;
  // `tab` picks the first one ("dividends", "earnings", "trades").
  void start(const QString &backendBase, const QString &signInCode, const QString &ticker, const QString &tab);
  void showTab(const QString &tab);

 private:
  QVBoxLayout *tabHolder_ = nullptr;
  std::function<void(const QString &)> markSelected_;
  QString ticker_;
  bool signedIn_ = false;
};

}  // namespace tarvolo
