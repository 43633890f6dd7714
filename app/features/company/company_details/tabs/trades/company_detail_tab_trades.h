#pragma once

#include "models/company/company_model.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tarvolo {

class CompanyTradesCubitV2;
class Navigation;
namespace sections {
class ContentSlot;
}  // namespace sections

// The Trades tab of the company details screen: insider and congressional
// summaries with their range switches, price against buy/sell dominance,
// 90-day trends and recent trades, then major shareholders and (when there
// are any) institutional holdings. Creates its holder and loads at once.
class CompanyDetailTabTrades : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabTrades(const Company &company, QWidget *parent = nullptr);
  // For tests and the gallery: the holder and the navigation to use.
  CompanyDetailTabTrades(const Company &company, CompanyTradesCubitV2 *cubit, Navigation *navigation, QWidget *parent);
  ~CompanyDetailTabTrades() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyTradesCubitV2 *cubit() const { return cubit_; }
  QString formatAmount(double value) const;

 private:
  void render();

  Company company_;
  CompanyTradesCubitV2 *cubit_;
  Navigation *navigation_;
  std::vector<sections::ContentSlot *> slots_;
  // The side whose range pills had the focus while they are built again.
  QPointer<QWidget> rangeFocusSlot_;
  QWidget *institutionsBlock_ = nullptr;
};

}  // namespace tarvolo
