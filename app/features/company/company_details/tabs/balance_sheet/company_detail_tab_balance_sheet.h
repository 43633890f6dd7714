#pragma once

#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_state.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/company_model.h"
#include "utils/async/next_turn_call.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tarvolo {

class CompanyDetailTabBalanceSheetCubit;

class HeaderSection;
class SectionColumn;

// The Balance Sheet tab of a company's details screen: four sections drawn
// from the company's own balance sheets (position, debt and equity history,
// assets, liabilities and equity), each with an "Ask AI" hand-off, then five
// drawn from ratios, metrics and competitors. Creates its holder and starts
// the load at once; the holder is closed when the tab goes.
class CompanyDetailTabBalanceSheet : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabBalanceSheet(const Company &company, std::vector<BalanceSheet> historicalBalanceSheet,
                               QWidget *parent = nullptr);
  ~CompanyDetailTabBalanceSheet() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyDetailTabBalanceSheetCubit *cubit() const { return cubit_; }
  // The Ask-AI hand-off of the statement sections' headers.
  void onAskAi(const QString &title);

  // The sections in their order, by title.
  HeaderSection *section(const QString &title) const;

  // False while sections below the fold still wait for their turn to be
  // built after the data arrived.
  bool settled() const;

  static constexpr int kSectionCount = 9;
  static const std::array<const char *, kSectionCount> kSectionTitles;

 private:
  void render();
  void renderSections(const CompanyDetailTabBalanceSheetState &state);
  void retry();
  QWidget *buildBody(int index, const CompanyDetailTabBalanceSheetState &state);
  void buildNextPending();

  QWidget *buildFinancialPositionSection(const CompanyDetailTabBalanceSheetState &state);
  QWidget *buildDebtToEquitySection(const CompanyDetailTabBalanceSheetState &state);
  QWidget *buildAssetsSection(const CompanyDetailTabBalanceSheetState &state);
  QWidget *buildLiabilitiesSection(const CompanyDetailTabBalanceSheetState &state);

  Company company_;
  std::vector<BalanceSheet> historicalBalanceSheet_;
  CompanyDetailTabBalanceSheetCubit *cubit_;
  SectionColumn *frame_;
  std::optional<CompanyDetailTabBalanceSheetState> shown_;
  // The currency the ratio sections were last drawn in.
  std::optional<QString> shownCurrency_;
  // The sections whose body waits for a following turn, and whether that
  // turn is queued.
  std::array<bool, kSectionCount> pending_{};
  // Tied to the tab: a tab that is gone drops it.
  NextTurnCall buildPendingLater_{this, [this] { buildNextPending(); }};
};

}  // namespace tarvolo
