#pragma once

#include "models/company/company_model.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

class CompanyEarningsCubitV2;
namespace sections {
class ContentSlot;
}  // namespace sections

// The Earnings tab of the company details screen: returns on equity, assets
// and capital employed against the peers, profit margins, operational
// efficiency, the return on invested capital over the years, cost ratios
// and productivity per employee. Creates its holder and loads at once.
class CompanyDetailTabEarnings : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabEarnings(const Company &company, QWidget *parent = nullptr);
  CompanyDetailTabEarnings(const Company &company, CompanyEarningsCubitV2 *cubit, QWidget *parent);
  ~CompanyDetailTabEarnings() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyEarningsCubitV2 *cubit() const { return cubit_; }

 private:
  void render();

  Company company_;
  CompanyEarningsCubitV2 *cubit_;
  std::vector<sections::ContentSlot *> slots_;
};

}  // namespace tarvolo
