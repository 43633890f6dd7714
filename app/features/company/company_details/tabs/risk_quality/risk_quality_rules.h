#pragma once

#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_state.h"
#include "models/common/json.h"
#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo::risk_rules {

// A risk metric's colour: grey when absent; "Coverage" green above 3, orange
// above 1.5, else red; "Leverage" green below 2, orange below 3, else red;
// "Operating" green below 60, orange below 90, else red; any other blue.
ValueTone metricTone(const QString &label, std::optional<double> value);
// "N/A"; with `isAmount` the compact short form in the company's currency
// ("$-1.2M", "CHF 3.4B"); else two decimals.
QString metricValueText(std::optional<double> value, bool isAmount = false,
                        const std::optional<QString> &currency = std::nullopt);
// An earnings-quality indicator's colour: grey when absent; "OCF" green
// above 1, else orange; "Accrual" green below 0.05, else orange; any other blue.
ValueTone indicatorTone(const QString &label, std::optional<double> value);

// "Latest" for position 0, else "Period " and the position plus one.
QString historyLabel(int position);
ValueTone altmanTone(std::optional<double> z);
ValueTone piotroskiTone(std::optional<std::int64_t> f);

// Beta: green 0.8 to 1.2, orange 0.5 to 1.5 outside it, else red; grey when absent.
ValueTone betaTone(std::optional<double> beta);
QString betaCaption(std::optional<double> beta);
// Volatility (a fraction): green below 0.20, orange below 0.35, else red.
ValueTone volatilityTone(std::optional<double> volatility);
// Drawdown (a negative fraction): green above -0.10, orange above -0.20, else red.
ValueTone drawdownTone(std::optional<double> drawdown);
// "25.00%" (two decimals) and "-12.3%" (one decimal); "N/A" when absent.
QString volatilityText(std::optional<double> volatility);
QString drawdownText(std::optional<double> drawdown);

// The risk series' points with a date and a drawdown, in percent, named "Drawdown".
LinePoints drawdownSeries(const std::optional<RiskMetrics> &risk);
// The volatility history in percent, named "Volatility".
LinePoints volatilitySeries(const std::vector<VolatilityPoint> &history);

// One bar {"name", "value"} of a comparison chart.
BarRow bar(const QString &name, double value);
// The company's latest Z (or F when `piotroski`) score against each
// competitor that has one (0 for the company's absent score); empty without metrics.
std::vector<BarRow> competitorBars(const CompanyRiskQualityState &state, const QString &ticker, bool piotroski);
// The same against the market, industry and sector averages that have one.
std::vector<BarRow> averageBars(const CompanyRiskQualityState &state, const QString &ticker, bool piotroski,
                              const std::optional<FinancialMetrics> &market, const std::optional<FinancialMetrics> &industry,
                              const std::optional<FinancialMetrics> &sector);

}  // namespace tarvolo::risk_rules
