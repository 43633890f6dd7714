#pragma once

#include "models/company/company_model.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

class CompanyDividendsAlternativeCubitV2;
namespace sections {
class ContentSlot;
}  // namespace sections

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

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyDividendsAlternativeCubitV2 *cubit() const { return cubit_; }

 private:
  void render();

  Company company_;
  CompanyDividendsAlternativeCubitV2 *cubit_;
  std::vector<sections::ContentSlot *> slots_;
};

}  // namespace tarvolo
