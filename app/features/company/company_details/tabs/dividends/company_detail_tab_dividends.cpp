/*
 * Lays out the seven titled sections of the Dividends tab and redraws them from the holder's
 * state. The constructor creates one slot per title, connects stateChanged to render, draws once
 * and then starts the load. On each change render offers every slot the slice of state its section
 * depends on, together with a function that builds the section. Where a load has failed, the slot
 * gets a failure view whose Retry calls retryFailed, and the next state change comes back through
 * render.
 */
#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"
#include "features/company/company_details/tabs/dividends/widgets/dividends_sections.h"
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

namespace {

// The part of the state each section reads, compared by value: a reload with
// as many rows but other figures builds the section again.
auto statementsSlice(const CompanyDividendsAlternativeState &s) {
  // make_tuple copies the values, so a slice stays comparable after the state has moved on. A
  // field that a section reads but its slice lacks would leave that section showing old data.
  return std::make_tuple(s.isLoadingStatements, s.incomeStatements, s.cashFlowStatements, s.companyDetails, s.error);
}
auto historySlice(const CompanyDividendsAlternativeState &s) {
  return std::make_tuple(statementsSlice(s), s.isShown(QStringLiteral("divYield")), s.descriptionPayoutRatioShown,
                         s.descriptionDivPaidAndCapexCoverageRatioShown);
}
// The currency is part of the slice because the calendar prints an amount; sections that print
// none pass an empty one and are not rebuilt when it changes.
auto insightsSlice(const CompanyDividendsAlternativeState &s, const std::optional<QString> &currency) {
  return std::make_tuple(s.isLoadingInsights, s.dividendInsights, s.insightsError, currency);
}
// Holds the loading flag of the averages too, so the section is offered again when they start
// loading and when they arrive.
auto yieldSlice(const CompanyDividendsAlternativeState &s) {
  return std::make_tuple(statementsSlice(s), s.isLoadingAverages, s.financialRatios, s.sectorAvgFinancialRatios,
                         s.industryAvgFinancialRatios, s.marketAvgFinancialRatios);
}
auto payoutSlice(const CompanyDividendsAlternativeState &s) {
  return std::make_tuple(statementsSlice(s), s.financialRatios, s.isShown(QStringLiteral("earningsPayout")));
}

}  // namespace

CompanyDetailTabDividends::CompanyDetailTabDividends(const Company &company, QWidget *parent)
    : CompanyDetailTabDividends(company, nullptr, parent) {}

// A holder passed in is used as it is; without one the tab creates its own, with itself as the Qt
// parent, which then deletes it.
CompanyDetailTabDividends::CompanyDetailTabDividends(const Company &company, CompanyDividendsAlternativeCubitV2 *cubit,
                                                     QWidget *parent)
    : QWidget(parent), company_(company), cubit_(cubit ? cubit : new CompanyDividendsAlternativeCubitV2(this)) {
  setObjectName(QStringLiteral("dividends_tab"));
  QVBoxLayout *layout = sections::columnLayout(this);
  // The order is fixed by render, which addresses the slots by index 0 to 6. A title added or
  // moved here needs the same change there.
  const QString titles[] = {
      QStringLiteral("Stability and Growth of payments"), QStringLiteral("Dividend Calendar"),
      QStringLiteral("Dividend Growth Streak"),           QStringLiteral("Dividend Safety Gauge"),
      QStringLiteral("Dividend Yield vs Market"),         QStringLiteral("Earnings Payout to Shareholders"),
      QStringLiteral("Dividend Sustainability Metrics"),
  };
  for (const QString &title : titles) {
    layout->addWidget(new CompanyDetailTabHeader(title, {}, this));
    auto *slot = new sections::ContentSlot(this);
    layout->addWidget(slot);
    slots_.push_back(slot);
  }
  layout->addSpacing(24);
  layout->addStretch();
  // Connected before the load starts, because loadData emits a first state before it waits for
  // anything. The render call in between fills the slots from the state as it stands.
  connect(cubit_, &CubitBase::stateChanged, this, &CompanyDetailTabDividends::render);
  render();
  fireAndForget(cubit_->loadData(company_.ticker));
}

// Closes a holder that was passed in as well, so that one must still exist at this point. The
// tab's own holder does, since QWidget deletes its children after this body has run.
CompanyDetailTabDividends::~CompanyDetailTabDividends() { cubit_->closeNow(); }

void CompanyDetailTabDividends::setCompany(const Company &company) {
  // The sections read the holder's state, the ticker (which stays) and the
  // currency of the calendar's amount, which a fuller record may bring.
  const bool currencyChanged = company.currency != company_.currency;
  // Stored before render runs, because render takes the currency from company_.
  company_ = company;
  if (currencyChanged) render();
}

// Runs on every state change and offers all seven slots, leaving it to the slices to tell which
// sections differ. The build functions capture locals of this call by reference, so they may only
// run before it returns.
void CompanyDetailTabDividends::render() {
  namespace ds = dividends_sections;
  const CompanyDividendsAlternativeState &s = cubit_->state();
  CompanyDividendsAlternativeCubitV2 *cubit = cubit_;
  const QString ticker = company_.ticker;
  const std::optional<QString> currency = company_.currency;
  // A section whose data failed to load says so with a Retry (which loads
  // again what failed) instead of an empty text that blames the data.
  const auto failedOr = [cubit](const QString &lead, const std::optional<QString> &failure, QWidget *parent,
                                const std::function<QWidget *()> &build) -> QWidget * {
    if (!failure) return build();
    // The Retry callback runs long after render has returned, so it captures the holder's pointer
    // by value and none of the locals.
    return failureView(lead + *failure, [cubit] { fireAndForget(cubit->retryFailed()); }, parent);
  };
  // An error is passed over while its load is running, so pressing Retry replaces the failure view
  // at once with what the section shows during loading. The same lead text goes to guarded, which
  // wraps the build.
  const auto statementsSection = [&](const char *lead, const std::function<QWidget *()> &build) {
    const QString prefix = QString::fromLatin1(lead);
    return failedOr(prefix, s.isLoadingStatements ? std::nullopt : s.error, nullptr,
                    [&] { return sections::guarded(prefix, build); });
  };
  // Follows the insights' own flag and error, so a failure of the statements leaves these three
  // sections standing, and the reverse.
  const auto insightsSection = [&](const char *lead, const std::function<QWidget *()> &build) {
    return failedOr(QString::fromLatin1(lead), s.isLoadingInsights ? std::nullopt : s.insightsError, nullptr, build);
  };
  slots_[0]->show(historySlice(s), [&](QWidget *p) {
    return statementsSection("Could not load Dividend History: ", [&] { return ds::history(s, cubit, p); });
  });
  slots_[1]->show(insightsSlice(s, currency), [&](QWidget *p) {
    return insightsSection("Could not load the Dividend Calendar: ", [&] { return ds::calendar(s, currency, p); });
  });
  // The empty currency keeps the growth streak from being rebuilt when only the currency changes;
  // the gauge below does the same.
  slots_[2]->show(insightsSlice(s, std::nullopt), [&](QWidget *p) {
    return insightsSection("Could not load the Dividend Growth Streak: ", [&] { return ds::growthStreak(s, p); });
  });
  slots_[3]->show(insightsSlice(s, std::nullopt), [&](QWidget *p) {
    return insightsSection("Could not load the Dividend Safety Gauge: ", [&] { return ds::safetyGauge(s, p); });
  });
  slots_[4]->show(yieldSlice(s), [&](QWidget *p) {
    return statementsSection("Could not load Dividend Yield: ", [&] { return ds::yieldVsMarket(s, ticker, p); });
  });
  // Like the history, this section is handed the holder as well as the state, and its slice
  // includes its own expanded flag, so a toggle of that flag leads to a rebuild.
  slots_[5]->show(payoutSlice(s), [&](QWidget *p) {
    return statementsSection("Could not load Earnings Payout: ", [&] { return ds::earningsPayout(s, cubit, p); });
  });
  slots_[6]->show(std::make_tuple(statementsSlice(s)), [&](QWidget *p) {
    return statementsSection("Could not load Dividend Sustainability: ", [&] { return ds::sustainability(s, p); });
  });
}

}  // namespace tarvolo
