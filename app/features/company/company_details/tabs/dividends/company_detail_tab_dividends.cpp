#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"
#include "features/company/company_details/tabs/dividends/widgets/dividends_sections.h"
#include "features/trades/widgets/activity_text.h"
#include "utils/async/async.h"
#include "widgets/headers/company_detail_tab_header.h"

#include <QVBoxLayout>

namespace tarvolo {

CompanyDetailTabDividends::CompanyDetailTabDividends(const Company &company, QWidget *parent)
    : CompanyDetailTabDividends(company, nullptr, parent) {}

CompanyDetailTabDividends::CompanyDetailTabDividends(const Company &company, CompanyDividendsAlternativeCubitV2 *cubit,
                                                     QWidget *parent)
    : QWidget(parent), company_(company), cubit_(cubit ? cubit : new CompanyDividendsAlternativeCubitV2(this)) {
  setObjectName(QStringLiteral("dividends_tab"));
  QVBoxLayout *layout = activity::column(this);
  const QString titles[] = {
      QStringLiteral("Stability and Growth of payments"), QStringLiteral("Dividend Calendar"),
      QStringLiteral("Dividend Growth Streak"),           QStringLiteral("Dividend Safety Gauge"),
      QStringLiteral("Dividend Yield vs Market"),         QStringLiteral("Earnings Payout to Shareholders"),
      QStringLiteral("Dividend Sustainability Metrics"),
  };
  for (const QString &title : titles) {
    layout->addWidget(new CompanyDetailTabHeader(title, {}, this));
    auto *slot = new activity::SectionSlot(this);
    layout->addWidget(slot);
    slots_.push_back(slot);
  }
  layout->addSpacing(24);
  layout->addStretch();
  connect(cubit_, &CubitBase::stateChanged, this, &CompanyDetailTabDividends::render);
  render();
  fireAndForget(cubit_->loadData(company_.ticker));
}

CompanyDetailTabDividends::~CompanyDetailTabDividends() { cubit_->closeNow(); }

void CompanyDetailTabDividends::setCompany(const Company &company) {
  // The sections read the holder's state and the ticker, which stays.
  company_ = company;
}

void CompanyDetailTabDividends::render() {
  namespace ds = dividends_sections;
  const CompanyDividendsAlternativeState &s = cubit_->state();
  CompanyDividendsAlternativeCubitV2 *cubit = cubit_;
  const QString ticker = company_.ticker;
  slots_[0]->update(ds::historySignature(s), [&](QWidget *p) { return activity::guardedSection("Could not load Dividend History: ", p, [&] { return ds::history(s, cubit, p); }); });
  slots_[1]->update(ds::insightsSignature(s), [&](QWidget *p) { return ds::calendar(s, p); });
  slots_[2]->update(ds::insightsSignature(s), [&](QWidget *p) { return ds::growthStreak(s, p); });
  slots_[3]->update(ds::insightsSignature(s), [&](QWidget *p) { return ds::safetyGauge(s, p); });
  slots_[4]->update(ds::yieldSignature(s), [&](QWidget *p) { return activity::guardedSection("Could not load Dividend Yield: ", p, [&] { return ds::yieldVsMarket(s, ticker, p); }); });
  slots_[5]->update(ds::payoutSignature(s), [&](QWidget *p) { return activity::guardedSection("Could not load Earnings Payout: ", p, [&] { return ds::earningsPayout(s, cubit, p); }); });
  slots_[6]->update(ds::sustainabilitySignature(s), [&](QWidget *p) { return activity::guardedSection("Could not load Dividend Sustainability: ", p, [&] { return ds::sustainability(s, p); }); });
}

}  // namespace tarvolo
