#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"

#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_sections.h"
#include "features/trades/widgets/activity_text.h"
#include "utils/async/async.h"
#include "widgets/headers/company_detail_tab_header.h"

#include <QVBoxLayout>

namespace tarvolo {

CompanyDetailTabEarnings::CompanyDetailTabEarnings(const Company &company, QWidget *parent)
    : CompanyDetailTabEarnings(company, nullptr, parent) {}

CompanyDetailTabEarnings::CompanyDetailTabEarnings(const Company &company, CompanyEarningsCubitV2 *cubit, QWidget *parent)
    : QWidget(parent), company_(company), cubit_(cubit ? cubit : new CompanyEarningsCubitV2(this)) {
  setObjectName(QStringLiteral("earnings_tab"));
  QVBoxLayout *layout = activity::column(this);
  const struct {
    const char *title;
    bool gap;
  } blocks[] = {
      {"Return on equity", false},      {"Return on assets", false},  {"Return on capital employed", false},
      {"Profit Margins", true},         {"Operational Efficiency", true}, {"ROIC Trend", true},
      {"Cost Structure Ratios", true},  {"Per-Employee Productivity", true},
  };
  for (const auto &block : blocks) {
    layout->addWidget(new CompanyDetailTabHeader(QString::fromLatin1(block.title), {}, this));
    auto *slot = new activity::SectionSlot(this);
    layout->addWidget(slot);
    slots_.push_back(slot);
    if (block.gap) layout->addSpacing(24);
  }
  layout->addStretch();
  connect(cubit_, &CubitBase::stateChanged, this, &CompanyDetailTabEarnings::render);
  render();
  fireAndForget(cubit_->loadData(company_.ticker));
}

void CompanyDetailTabEarnings::setCompany(const Company &company) {
  // The sections read only the holder's state.
  company_ = company;
}

CompanyDetailTabEarnings::~CompanyDetailTabEarnings() { cubit_->closeNow(); }

void CompanyDetailTabEarnings::render() {
  namespace es = earnings_sections;
  const CompanyEarningsState &s = cubit_->state();
  CompanyEarningsCubitV2 *cubit = cubit_;
  const es::ReturnKind kinds[] = {es::ReturnKind::equity, es::ReturnKind::assets, es::ReturnKind::capitalEmployed};
  for (int i = 0; i < 3; ++i) {
    const es::ReturnKind kind = kinds[i];
    slots_[i]->update(es::returnSignature(s, kind), [&](QWidget *p) {
      return activity::guardedSection(es::returnFailureLead(kind), p, [&] { return es::returnSection(s, kind, cubit, p); });
    });
  }
  slots_[3]->update(es::marginsSignature(s), [&](QWidget *p) {
    return activity::guardedSection("Could not load Profit Margins: ", p, [&] { return es::profitMargins(s, p); });
  });
  slots_[4]->update(es::efficiencySignature(s), [&](QWidget *p) {
    return activity::guardedSection("Could not load Operational Efficiency: ", p, [&] { return es::operationalEfficiency(s, p); });
  });
  slots_[5]->update(es::efficiencySignature(s), [&](QWidget *p) { return es::roicTrend(s, p); });
  slots_[6]->update(es::costSignature(s), [&](QWidget *p) { return es::costStructure(s, p); });
  slots_[7]->update(es::efficiencySignature(s), [&](QWidget *p) { return es::perEmployee(s, p); });
}

}  // namespace tarvolo
