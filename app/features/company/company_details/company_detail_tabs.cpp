#include "features/company/company_details/company_detail_tabs.h"

#include "features/company/company_details/company_details_style.h"
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "features/company/company_details/tabs/info/company_detail_tab_info.h"
#include "features/company/company_details/tabs/risk_quality/company_detail_tab_risk_quality.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvolo {

const QStringList &companyDetailTabTitles() {
  static const QStringList titles = {QStringLiteral("Info"),          QStringLiteral("Valuation"), QStringLiteral("Growth"),
                                     QStringLiteral("Earnings"),      QStringLiteral("Balance Sheet"),
                                     QStringLiteral("Cash Flow"),     QStringLiteral("Risk & Quality"),
                                     QStringLiteral("Dividends"),     QStringLiteral("Trades")};
  return titles;
}

QString companyDetailTabKey(int index) {
  static const QStringList keys = {QStringLiteral("info_tab"),          QStringLiteral("valuation_tab"),
                                   QStringLiteral("growth_tab"),        QStringLiteral("earnings_tab"),
                                   QStringLiteral("balance_sheet_tab"), QStringLiteral("cash_flow_tab"),
                                   QStringLiteral("risk_quality_tab"),  QStringLiteral("dividends_tab"),
                                   QStringLiteral("trades_tab")};
  return index >= 0 && index < keys.size() ? keys.at(index) : keys.front();
}

QWidget *tabStandIn(int index, QWidget *parent) {
  const int shown = index >= 0 && index < kCompanyDetailTabCount ? index : 0;
  auto *box = new QWidget(parent);
  box->setObjectName(companyDetailTabKey(shown));
  box->setMinimumHeight(int(style::kCompanyDetailsScreen.standInHeight));
  auto *column = new QVBoxLayout(box);
  auto *label = new QLabel(companyDetailTabTitles().at(shown) + QStringLiteral(" tab"), box);
  label->setObjectName(QStringLiteral("tab-stand-in"));
  label->setAlignment(Qt::AlignCenter);
  applyTextStyle(label, bodyTextStyle(box), themeOf(box));
  column->addWidget(label, 1, Qt::AlignCenter);
  return box;
}

QWidget *buildTabContent(int index, [[maybe_unused]] const Company &company, [[maybe_unused]] const std::vector<Candle> &candles,
                         QWidget *parent) {
  switch (index) {
    case 0: return new CompanyDetailTabInfo(company, candles, parent);
    case 1: return tabStandIn(1, parent);
    case 2: return tabStandIn(2, parent);
    case 3: return tabStandIn(3, parent);
    case 4: return new CompanyDetailTabBalanceSheet(company, {}, parent);
    case 5: return new CompanyDetailTabCashFlow(company, {}, parent);
    case 6: return new CompanyDetailTabRiskQuality(company, parent);
    case 7: return tabStandIn(7, parent);
    case 8: return tabStandIn(8, parent);
    default: return new CompanyDetailTabInfo(company, {}, parent);
  }
}

}  // namespace tarvolo
