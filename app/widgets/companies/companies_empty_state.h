#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tarvolo {

class DialogTextButton;
class ProgressSpinner;

// "No companies with given ticker in database" and, under it, a spinner
// while an add request runs, else the text button "Add company!".
class CompaniesEmptyState : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kText = QStringLiteral("No companies with given ticker in database");
  static inline const QString kAddLabel = QStringLiteral("Add company!");

  explicit CompaniesEmptyState(std::function<void()> onAdd, QWidget *parent = nullptr);

  void setAdding(bool adding);
  bool isAdding() const { return adding_; }
  DialogTextButton *addButton() const { return add_; }
  ProgressSpinner *spinner() const { return spinner_; }

 private:
  std::function<void()> onAdd_;
  QLabel *text_ = nullptr;
  DialogTextButton *add_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  bool adding_ = false;
};

}  // namespace tarvolo
