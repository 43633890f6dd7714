#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

namespace tarvolo {

// The Balance Sheet and Cash Flow tabs of one demo company, loaded from a
// loopback demo backend: signs in with a phone number and the demo code,
// then builds both tabs. Started by --statements-backend URL
// [--statements-ticker TICKER]; without it the page only says how.
class StatementsGalleryPage : public QWidget {
  Q_OBJECT
 public:
  explicit StatementsGalleryPage(QWidget *parent = nullptr);

  void start(const QString &backendBase, const QString &ticker, const QString &signInCode);
  // Shows the tab of that title ("Balance Sheet", "Cash Flow").
  void showTab(const QString &title);

 private:
  QTabWidget *tabs_ = nullptr;
  QLabel *status_ = nullptr;
  bool started_ = false;
};

}  // namespace tarvolo
