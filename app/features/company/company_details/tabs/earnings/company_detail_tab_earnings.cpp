/*
 * Builds the Earnings tab as a column of titled slots and fills them from the cubit's state. The
 * constructor lays out the slots, connects the state signal, draws once and then starts the loads;
 * from then on every state change runs render. Each slot is handed a key made of the state its
 * section reads and a builder for the section. A builder returns either a failure view with a
 * Retry or the section itself.
 */
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"

#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_sections.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "utils/async/async.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/sections/failure_view.h"

#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <tuple>

namespace tarvolo {

CompanyDetailTabEarnings::CompanyDetailTabEarnings(const Company &company, QWidget *parent)
    : CompanyDetailTabEarnings(company, nullptr, parent) {}

// Without a cubit the tab creates one as its own child. A cubit passed in is closed by the
// destructor too, so it must still exist when the tab goes.
CompanyDetailTabEarnings::CompanyDetailTabEarnings(const Company &company, CompanyEarningsCubitV2 *cubit, QWidget *parent)
    : QWidget(parent), company_(company), cubit_(cubit ? cubit : new CompanyEarningsCubitV2(this)) {
  setObjectName(QStringLiteral("earnings_tab"));
  QVBoxLayout *layout = sections::columnLayout(this);
  const struct {
    const char *title;
    bool gap;
  } blocks[] = {
      {"Return on equity", false},      {"Return on assets", false},  {"Return on capital employed", false},
      {"Profit Margins", true},         {"Operational Efficiency", true}, {"ROIC Trend", true},
      {"Cost Structure Ratios", true},  {"Per-Employee Productivity", true},
  };
  // The order of `blocks` fixes the slot indexes that render uses: 0 to 2 are the returns, 3 the
  // margins, 4 the efficiency card, and so on to 7. Moving or inserting a block means renumbering
  // there.
  for (const auto &block : blocks) {
    layout->addWidget(new CompanyDetailTabHeader(QString::fromLatin1(block.title), {}, this));
    auto *slot = new sections::ContentSlot(this);
    layout->addWidget(slot);
    slots_.push_back(slot);
    if (block.gap) layout->addSpacing(24);
  }
  layout->addStretch();
  // Connected before the load starts so that no state change is missed; the direct render call
  // draws the initial state.
  connect(cubit_, &CubitBase::stateChanged, this, &CompanyDetailTabEarnings::render);
  render();
  fireAndForget(cubit_->loadData(company_.ticker));
}

void CompanyDetailTabEarnings::setCompany(const Company &company) {
  // The sections read only the holder's state.
  company_ = company;
}

// Child objects are deleted only after this body, in the base destructor, so a cubit owned by the
// tab is still alive here.
CompanyDetailTabEarnings::~CompanyDetailTabEarnings() { cubit_->closeNow(); }

namespace {

// The part of the state each section reads, compared by value.
auto averagesSlice(const CompanyEarningsState &s) {
  // A field that a section reads but its slice leaves out would not alter the key when it changes,
  // so extend the slice together with the section.
  return std::make_tuple(s.isLoadingMetrics, s.isLoadingAverages, s.companyMetrics, s.sectorMetrics, s.industryMetrics,
                  s.marketMetrics, s.metricsError, s.averagesError);
}
auto marginsSlice(const CompanyEarningsState &s) {
  // The company metrics belong here although the margins come from the ratio record: profitMargins
  // shows its empty text without them.
  return std::make_tuple(s.isLoadingMetrics, s.companyMetrics, s.metricsError, s.isLoadingComprehensive, s.comprehensiveMetrics,
                         s.comprehensiveError);
}
auto efficiencySlice(const CompanyEarningsState &s) { return std::make_tuple(s.isLoadingEfficiency, s.efficiencyMetrics, s.efficiencyError); }

}  // namespace

void CompanyDetailTabEarnings::render() {
  namespace es = earnings_sections;
  const CompanyEarningsState &s = cubit_->state();
  CompanyEarningsCubitV2 *cubit = cubit_;
  // A section whose data failed to load says so with a Retry (which loads
  // again what failed) instead of keeping its placeholder or an empty text.
  const auto failedOr = [cubit](const QString &lead, const std::optional<QString> &failure, QWidget *parent,
                                const std::function<QWidget *()> &build) -> QWidget * {
    if (!failure) return build();
    return failureView(lead + *failure, [cubit] { fireAndForget(cubit->retryFailed()); }, parent);
  };
  // An empty metrics answer is no failure here, so those sections are built and show their own "no
  // data" text.
  const std::optional<QString> metricsFailure = s.metricsFailure();
  // The company's own failure comes first; when both loads fail, only its text is shown.
  const std::optional<QString> peersFailure = metricsFailure ? metricsFailure : s.averagesError;
  const std::optional<QString> marginsFailure = metricsFailure ? metricsFailure : s.comprehensiveError;
  const es::ReturnKind kinds[] = {es::ReturnKind::equity, es::ReturnKind::assets, es::ReturnKind::capitalEmployed};
  for (int i = 0; i < 3; ++i) {
    const es::ReturnKind kind = kinds[i];
    // The expanded flags are part of the key because returnSection reads them. The builder
    // captures the loop's locals by reference, so it must run before show returns.
    slots_[i]->show(std::make_tuple(averagesSlice(s), s.showMore), [&](QWidget *p) {
      const QString lead = QString::fromLatin1(es::returnFailureLead(kind));
      return failedOr(lead, peersFailure, p, [&] {
        return sections::guarded(lead, [&] { return es::returnSection(s, kind, cubit, p); });
      });
    });
  }
  slots_[3]->show(std::make_tuple(marginsSlice(s)), [&](QWidget *p) {
    const QString lead = QStringLiteral("Could not load Profit Margins: ");
    return failedOr(lead, marginsFailure, p, [&] { return sections::guarded(lead, [&] { return es::profitMargins(s, p); }); });
  });
  slots_[4]->show(std::make_tuple(efficiencySlice(s)), [&](QWidget *p) {
    const QString lead = QStringLiteral("Could not load Operational Efficiency: ");
    return failedOr(lead, s.efficiencyError, p,
                    [&] { return sections::guarded(lead, [&] { return es::operationalEfficiency(s, p); }); });
  });
  slots_[5]->show(std::make_tuple(efficiencySlice(s)), [&](QWidget *p) {
    return failedOr(QStringLiteral("Could not load the ROIC Trend: "), s.efficiencyError, p, [&] { return es::roicTrend(s, p); });
  });
  slots_[6]->show(std::make_tuple(averagesSlice(s)), [&](QWidget *p) {
    return failedOr(QStringLiteral("Could not load Cost Structure Ratios: "), peersFailure, p, [&] { return es::costStructure(s, p); });
  });
  slots_[7]->show(std::make_tuple(efficiencySlice(s)), [&](QWidget *p) {
    return failedOr(QStringLiteral("Could not load Per-Employee Productivity: "), s.efficiencyError, p,
                    [&] { return es::perEmployee(s, p); });
  });
}

}  // namespace tarvolo
