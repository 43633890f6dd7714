#pragma once

#include "models/common/date_time.h"
#include "models/company/company_model.h"

#include <QLabel>
#include <QWidget>

#include <memory>

namespace tarvolo {

class EarningsCubit;

// The line " Next earnings date: Jan 05, 2026".
class EarningsDisplay : public QLabel {
  Q_OBJECT
 public:
  explicit EarningsDisplay(const DateTime &date, QWidget *parent = nullptr);
  static QString textFor(const DateTime &date);
};

// The next earnings date of a company, or nothing: loads once when built.
class EarningsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EarningsWidget(const Company &company, QWidget *parent = nullptr);
  EarningsWidget(const Company &company, std::unique_ptr<EarningsCubit> cubit, QWidget *parent = nullptr);
  ~EarningsWidget() override;

  EarningsCubit &cubit() const { return *cubit_; }
  // The line while the next date is known, else null.
  EarningsDisplay *display() const { return display_; }

 private:
  void render();

  std::unique_ptr<EarningsCubit> cubit_;
  EarningsDisplay *display_ = nullptr;
};

}  // namespace tarvolo
