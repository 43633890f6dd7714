#pragma once

#include "models/company/company_model.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

class CompanyDividendsAlternativeCubitV2;
namespace activity {
class SectionSlot;
}

// The Dividends tab of the company details screen: the history of yield,
// payout and capex cover, the next dividend, the growth streak, the safety
// metrics, the yield against its peers, the earnings payout and a
// sustainability score. Creates its holder and loads at once.
class CompanyDetailTabDividends : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabDividends(const Company &company, QWidget *parent = nullptr);
  CompanyDetailTabDividends(const Company &company, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent);
  ~CompanyDetailTabDividends() override;

  CompanyDividendsAlternativeCubitV2 *cubit() const { return cubit_; }

 private:
  void render();

  Company company_;
  CompanyDividendsAlternativeCubitV2 *cubit_;
  std::vector<activity::SectionSlot *> slots_;
};

}  // namespace tarvolo
