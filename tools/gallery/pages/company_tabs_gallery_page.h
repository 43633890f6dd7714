#pragma once

#include <QString>
#include <QWidget>

class QTabWidget;
class QLabel;

namespace tarvolo {

// The company details screen's Valuation and Growth tabs for a demo company,
// loaded from a demo backend: signs in with a phone number and the demo code,
// reads the company and builds both tabs (each in its own scrolling pane) and
// the whole details screen for it.
class CompanyTabsGalleryPage : public QWidget {
  Q_OBJECT
 public:
  explicit CompanyTabsGalleryPage(QWidget *parent = nullptr);

  // Loads `ticker` from a loopback demo backend ("http://127.0.0.1:PORT").
  void start(const QString &backendBase, const QString &signInCode, const QString &ticker);
  // Shows the inner tab `name` ("Valuation", "Growth", or "Screen N": the
  // details screen on its tab N).
  void showTab(const QString &name);

 private:
  friend struct CompanyTabsGallerySession;
  QLabel *status_ = nullptr;
  QTabWidget *tabs_ = nullptr;
  bool started_ = false;
};

}  // namespace tarvolo
