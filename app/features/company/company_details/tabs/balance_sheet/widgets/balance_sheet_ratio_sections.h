#pragma once

#include "models/common/json.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/company_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace tarvolo {

class CompanyDetailTabBalanceSheetCubit;

// The five lower sections of the Balance Sheet tab, drawn from the ratios,
// metrics and averages the holder loaded and from the competitors: the
// liquidity and leverage comparison cards, the net debt trend, cash against
// debt and book value per share. The pure rules are free functions here so
// they are tested without a widget.
namespace balance_sheet_ratios {

// The meaning a figure's colour carries.
enum class Health { sound, borderline, weak, missing, ordinary };

enum class CardKind { liquidity, leverage };

// The competitor ratio a card compares, chosen by its label.
std::optional<double> cardMetric(CardKind kind, const QString &label, const FinancialRatios &ratios);

// The bars of one comparison card: the company, "Industry Avg" when above 0,
// up to five competitors with a positive value, and "Market Avg" when above
// 0 and fewer than three bars so far.
std::vector<BarRow> comparisonRows(CardKind kind, const QString &label, const QString &ticker, double company,
                                 double market, double industry, const std::vector<Company> &competitors,
                                 const std::map<QString, std::vector<FinancialRatios>> &competitorRatios);

// The badge colour of a card's company value.
Health cardHealth(const QString &label, double value);
QString leverageSummary(const QString &label, double company, double industry);
QString liquiditySummary(const QString &label, double company, double industry);
// The colour of a metric row's value.
Health metricRowHealth(const QString &label, std::optional<double> value);

// The latest ratios' equity ratio, else the latest statement's equity over
// its total assets.
std::optional<double> companyEquityRatio(const std::optional<FinancialRatios> &latestRatios,
                                         const std::optional<BalanceSheet> &latest);
// The latest metrics' tangible book value, else the statement's equity less
// intangible assets and goodwill.
std::optional<double> tangibleBookValue(const std::optional<FinancialMetrics> &latestMetrics,
                                        const std::optional<BalanceSheet> &latest);
// "Net Debt" over each metric's date (else when it was made).
LinePoints netDebtRows(const std::optional<std::vector<FinancialMetrics>> &metrics);
// "Cash" and "Debt" as magnitudes.
std::vector<PieSlice> cashVsDebtRows(const BalanceSheet &latest);
// "$25.50", "$2.50K", "$-1.50B"; missing as "N/A".
QString formatCurrency(std::optional<double> value);
// The long-term debt to capitalization, a fraction, as the percentage its
// description names: 1.05 reads "105.00%".
QString debtToCapitalText(std::optional<double> fraction);

// Section builders; they read what the holder loaded.
QWidget *buildLiquidityRatiosSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company);
QWidget *buildLeverageSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company);
QWidget *buildNetDebtTrendSection(const CompanyDetailTabBalanceSheetCubit &cubit);
QWidget *buildCashVsDebtSection(const CompanyDetailTabBalanceSheetCubit &cubit);
QWidget *buildBookValueSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company);

inline constexpr const char *kLiquidityUnavailable = "Liquidity ratios unavailable";
inline constexpr const char *kLeverageUnavailable = "Leverage metrics unavailable";

}  // namespace balance_sheet_ratios

}  // namespace tarvolo
