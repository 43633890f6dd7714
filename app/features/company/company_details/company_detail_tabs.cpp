/*
 * Maps a tab index to its title, its key, its widget and the refresh of that widget. The index is
 * the only link between them: the titles, the keys and the two switches must keep the same order,
 * and kCompanyDetailTabCount must match them. An index outside the range falls back to Info,
 * except in the title list, which the caller indexes directly. updateTabContent expects the index
 * its body was built with.
 */
#include "features/company/company_details/company_detail_tabs.h"

#include "features/company/company_details/company_details_style.h"
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"
#include "features/company/company_details/tabs/growth/company_detail_tab_growth.h"
#include "features/company/company_details/tabs/info/company_detail_tab_info.h"
#include "features/company/company_details/tabs/risk_quality/company_detail_tab_risk_quality.h"
#include "features/company/company_details/tabs/trades/company_detail_tab_trades.h"
#include "features/company/company_details/tabs/valuation/company_detail_tab_valuation.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvolo {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList &companyDetailTabTitles() {
  static const QStringList titles = {QStringLiteral("Info"),          QStringLiteral("Valuation"), QStringLiteral("Growth"),
                                     QStringLiteral("Earnings"),      QStringLiteral("Balance Sheet"),
                                     QStringLiteral("Cash Flow"),     QStringLiteral("Risk & Quality"),
                                     QStringLiteral("Dividends"),     QStringLiteral("Trades")};
  return titles;
}

// Both -1 and 9 give "info_tab", the same fallback the content functions use.
QString companyDetailTabKey(int index) {
  static const QStringList keys = {QStringLiteral("info_tab"),          QStringLiteral("valuation_tab"),
                                   QStringLiteral("growth_tab"),        QStringLiteral("earnings_tab"),
                                   QStringLiteral("balance_sheet_tab"), QStringLiteral("cash_flow_tab"),
                                   QStringLiteral("risk_quality_tab"),  QStringLiteral("dividends_tab"),
                                   QStringLiteral("trades_tab")};
  return index >= 0 && index < keys.size() ? keys.at(index) : keys.front();
}

QWidget *tabStandIn(int index, QWidget *parent) {
  // Settled once and used for both key and title, so they name the same tab, and the unguarded
  // at() below stays within the list.
  const int shown = index >= 0 && index < kCompanyDetailTabCount ? index : 0;
  // The parent, if there is one, deletes the box; with a null parent the caller owns it. The
  // layout and the label belong to the box.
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

QWidget *buildTabContent(int index, const Company &company, const std::vector<Candle> &candles, QWidget *parent) {
  // The empty history means the Balance Sheet and Cash Flow tabs start with no statements handed
  // over.
  return buildTabContent(index, company, candles, CompanyHistoricalData{}, parent);
}

QWidget *buildTabContent(int index, const Company &company, const std::vector<Candle> &candles,
                         const CompanyHistoricalData &held, QWidget *parent) {
  switch (index) {
    case 0: return new CompanyDetailTabInfo(company, candles, parent);
    case 1: return new CompanyDetailTabValuation(company, parent);
    case 2: return new CompanyDetailTabGrowth(company, candles, parent);
    case 3: return new CompanyDetailTabEarnings(company, parent);
    // This tab and the next are the only ones given lists from `held`, which spares them a request
    // of their own for the same statements.
    case 4: return new CompanyDetailTabBalanceSheet(company, held.balanceSheets, parent);
    case 5: return new CompanyDetailTabCashFlow(company, held.cashFlowStatements, parent);
    case 6: return new CompanyDetailTabRiskQuality(company, parent);
    case 7: return new CompanyDetailTabDividends(company, parent);
    case 8: return new CompanyDetailTabTrades(company, parent);
    // Unlike case 0, an unknown index builds Info without candles; a later updateTabContent with
    // that index does pass them on.
    default: return new CompanyDetailTabInfo(company, {}, parent);
  }
}

void updateTabContent(int index, QWidget *body, const Company &company, const std::vector<Candle> &candles) {
  if (!body) return;
  // Returns the pointer it was given so that a case can chain setCandles onto it. qobject_cast
  // gives null when the body is another kind of tab, and then nothing is updated.
  const auto follow = [&](auto *tab) {
    if (tab) tab->setCompany(company);
    return tab;
  };
  switch (index) {
    case 1: follow(qobject_cast<CompanyDetailTabValuation *>(body)); return;
    case 2:
      if (auto *growth = follow(qobject_cast<CompanyDetailTabGrowth *>(body))) growth->setCandles(candles);
      return;
    case 3: follow(qobject_cast<CompanyDetailTabEarnings *>(body)); return;
    // Only the company is passed on here. The function takes no historical data, so statements
    // handed over when the tab was built are not replaced by this call.
    case 4: follow(qobject_cast<CompanyDetailTabBalanceSheet *>(body)); return;
    case 5: follow(qobject_cast<CompanyDetailTabCashFlow *>(body)); return;
    case 6: follow(qobject_cast<CompanyDetailTabRiskQuality *>(body)); return;
    case 7: follow(qobject_cast<CompanyDetailTabDividends *>(body)); return;
    case 8: follow(qobject_cast<CompanyDetailTabTrades *>(body)); return;
    // Covers index 0 as well as unknown ones, matching buildTabContent, which builds an Info tab
    // for both.
    default:
      if (auto *info = follow(qobject_cast<CompanyDetailTabInfo *>(body))) info->setCandles(candles);
      return;
  }
}

}  // namespace tarvolo
