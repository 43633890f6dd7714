#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class PortfolioScreen;

// The portfolio screen of a fresh demo user, loaded from a loopback demo
// backend, with the two dialogs a button away: "Record Activity" (the
// transaction dialog) and "Import CSV". Started by --portfolio-backend URL
// [--portfolio-dialog record|csv]; without it the page only says how.
class PortfolioGalleryPage : public QWidget {
  Q_OBJECT
 public:
  explicit PortfolioGalleryPage(QWidget *parent = nullptr);

  void start(const QString &backendBase, const QString &signInCode, const QString &dialog);
  void openDialog(const QString &dialog);

 private:
  friend struct PortfolioGallerySession;
  QLabel *status_ = nullptr;
  QPushButton *record_ = nullptr;
  QPushButton *csv_ = nullptr;
  QVBoxLayout *screenSlot_ = nullptr;
  QPointer<PortfolioScreen> screen_;
  bool started_ = false;
};

}  // namespace tarvolo
