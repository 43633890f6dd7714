#pragma once

#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_state.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace tarvolo {

class CompanyDetailTabCashFlowCubit;

class HeaderSection;
class SectionColumn;

// The Cash Flow tab of a company's details screen: cash flow activities,
// free cash flow trends, cash sources and uses and cash flow quality (each
// with an "Ask AI" hand-off), then FCF and capex efficiency and owner
// earnings. Creates its holder and starts the load at once; the holder is
// closed when the tab goes.
class CompanyDetailTabCashFlow : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabCashFlow(const Company &company, std::vector<CashFlowStatement> historicalCashFlowStatements,
                           QWidget *parent = nullptr);
  ~CompanyDetailTabCashFlow() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyDetailTabCashFlowCubit *cubit() const { return cubit_; }
  void onAskAi(const QString &title);
  HeaderSection *section(const QString &title) const;

  static constexpr int kSectionCount = 6;
  static const std::array<const char *, kSectionCount> kSectionTitles;

  // "12.3%" for 0.1234; missing as "N/A".
  static QString percentText(std::optional<double> fraction);

 private:
  void render();
  void renderSections(const CompanyDetailTabCashFlowState &state);
  void retry();

  QWidget *buildActivitiesBody(const CompanyDetailTabCashFlowState &state);
  QWidget *buildTrendsBody(const CompanyDetailTabCashFlowState &state);
  QWidget *buildSourcesUsesBody(const CompanyDetailTabCashFlowState &state);
  QWidget *buildQualityBody(const CompanyDetailTabCashFlowState &state);
  QWidget *buildEfficiencyBody(const CompanyDetailTabCashFlowState &state);
  QWidget *buildOwnerEarningsBody(const CompanyDetailTabCashFlowState &state);
  QWidget *withExplanation(QWidget *content, const QString &key, bool expanded, const char *paragraph);

  Company company_;
  std::vector<CashFlowStatement> historicalCashFlowStatements_;
  CompanyDetailTabCashFlowCubit *cubit_;
  SectionColumn *frame_;
  std::optional<CompanyDetailTabCashFlowState> shown_;
};

}  // namespace tarvolo
