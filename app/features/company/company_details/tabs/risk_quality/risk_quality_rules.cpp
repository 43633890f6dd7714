/*
 * Turns raw risk and quality figures into what is displayed: a tone for the colour, a text for the
 * value, and points or bars for the charts. The functions are free and hold no state, so each
 * result depends on the arguments alone. The beta, volatility, drawdown, metric and indicator
 * functions first pass their figure through known(), which gives them one shared path for missing
 * values. The Altman and Piotroski tones defer to info_rules, and the two bar builders share
 * score() to pick which of those scores a chart compares.
 */
#include "features/company/company_details/tabs/risk_quality/risk_quality_rules.h"

#include "features/company/company_details/widgets/company_amounts.h"

#include "utils/formatting/number_format.h"


#include <cmath>

namespace tarvolo::risk_rules {

namespace {

// A figure that is no number (a NaN or an infinity in the answer) counts as
// missing: it reads "N/A" in grey.
std::optional<double> known(std::optional<double> value) {
  return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

// The label is matched by case-sensitive substring and the first hit wins, so renaming a label can
// silently turn its tone blue. Limits are strict: a coverage of exactly 3 is orange and exactly
// 1.5 is red, while a leverage of exactly 2 is already orange.
ValueTone metricTone(const QString &label, std::optional<double> value) {
  value = known(value);
  if (!value) return ValueTone::grey;
  const double v = *value;
  if (label.contains(QLatin1String("Coverage"))) return v > 3 ? ValueTone::green : v > 1.5 ? ValueTone::orange : ValueTone::red;
  if (label.contains(QLatin1String("Leverage"))) return v < 2 ? ValueTone::green : v < 3 ? ValueTone::orange : ValueTone::red;
  if (label.contains(QLatin1String("Operating"))) return v < 60 ? ValueTone::green : v < 90 ? ValueTone::orange : ValueTone::red;
  return ValueTone::blue;
}

QString metricValueText(std::optional<double> value, bool isAmount, const std::optional<QString> &currency) {
  value = known(value);
  if (!value) return QStringLiteral("N/A");
  if (isAmount) return compactAmountIn(*value, currency);
  return formatFixed(*value, 2);
}

// An OCF figure of exactly 1 stays orange, and a negative accrual figure counts as green because
// it is below 0.05.
ValueTone indicatorTone(const QString &label, std::optional<double> value) {
  value = known(value);
  if (!value) return ValueTone::grey;
  if (label.contains(QLatin1String("OCF"))) return *value > 1 ? ValueTone::green : ValueTone::orange;
  if (label.contains(QLatin1String("Accrual"))) return *value < 0.05 ? ValueTone::green : ValueTone::orange;
  return ValueTone::blue;
}

// Positions count from 0, so position 1 reads "Period 2" and no label ever says "Period 1".
QString historyLabel(int position) {
  return position == 0 ? QStringLiteral("Latest") : QStringLiteral("Period %1").arg(position + 1);
}

// The zone limits live in info_rules, so a change there also changes this colour.
ValueTone altmanTone(std::optional<double> z) { return info_rules::altmanZone(z).tone; }

ValueTone piotroskiTone(std::optional<std::int64_t> f) { return info_rules::piotroskiBand(f).tone; }

// The inner band is tested first, so 1.3 falls through to orange and 1.6 to red. A very low beta
// such as 0.3 is red too: the tone measures distance from the market, not only high risk.
ValueTone betaTone(std::optional<double> beta) {
  beta = known(beta);
  if (!beta) return ValueTone::grey;
  if (*beta >= 0.8 && *beta <= 1.2) return ValueTone::green;
  if (*beta >= 0.5 && *beta <= 1.5) return ValueTone::orange;
  return ValueTone::red;
}

// Uses the same 0.8 and 1.2 limits as the green band of betaTone; change them together, or a green
// beta could be captioned as low or high.
QString betaCaption(std::optional<double> beta) {
  beta = known(beta);
  if (!beta) return QStringLiteral("Market sensitivity unknown");
  if (*beta < 0.8) return QStringLiteral("Low market sensitivity");
  if (*beta > 1.2) return QStringLiteral("High market sensitivity");
  return QStringLiteral("Moves with market");
}

ValueTone volatilityTone(std::optional<double> v) {
  v = known(v);
  if (!v) return ValueTone::grey;
  return *v < 0.20 ? ValueTone::green : *v < 0.35 ? ValueTone::orange : ValueTone::red;
}

// Values are negative, so the comparisons run downwards: -0.05 is green, -0.10 and -0.15 are
// orange, and -0.20 is red.
ValueTone drawdownTone(std::optional<double> d) {
  d = known(d);
  if (!d) return ValueTone::grey;
  return *d > -0.10 ? ValueTone::green : *d > -0.20 ? ValueTone::orange : ValueTone::red;
}

QString volatilityText(std::optional<double> v) {
  v = known(v);
  return formatPercent(v, {.decimals = 2, .fraction = true});
}

QString drawdownText(std::optional<double> d) {
  d = known(d);
  return formatPercent(d, {.decimals = 1, .fraction = true});
}

// A point lacking either its date or its drawdown is skipped rather than drawn as zero. Fractions
// become percent, so -0.123 is plotted as -12.3.
LinePoints drawdownSeries(const std::optional<RiskMetrics> &risk) {
  LinePoints points;
  if (!risk) return points;
  for (const RiskMetricsPoint &p : risk->series)
    if (p.date && p.drawdown) points.push_back(LinePoint{*p.date, QStringLiteral("Drawdown"), *p.drawdown * 100});
  return points;
}

LinePoints volatilitySeries(const std::vector<VolatilityPoint> &history) {
  LinePoints points;
  for (const VolatilityPoint &p : history) points.push_back(LinePoint{p.date, QStringLiteral("Volatility"), p.value * 100});
  return points;
}

BarRow bar(const QString &name, double value) { return BarRow{name, value}; }

namespace {

// The integer F score is widened to double so that both scores fit the same bar value; an absent
// score stays absent, leaving the caller to choose between a zero bar and no bar.
std::optional<double> score(const FinancialMetrics &m, bool piotroski) {
  if (piotroski) return m.piotroskiFScore ? std::optional<double>(double(*m.piotroskiFScore)) : std::nullopt;
  return m.altmanZScore;
}

}  // namespace

std::vector<BarRow> competitorBars(const CompanyRiskQualityState &state, const QString &ticker, bool piotroski) {
  std::vector<BarRow> bars;
  if (state.financialMetrics.empty()) return bars;
  // The company's own bar comes first and is kept at 0 when its score is absent, unlike the
  // others, which are left out.
  bars.push_back(bar(ticker, score(state.financialMetrics.front(), piotroski).value_or(0)));
  // Walks the competitor list rather than the metrics map, so the bars follow the list's order.
  for (const Company &c : state.competitors) {
    if (c.ticker.isEmpty()) continue;
    const auto it = state.competitorMetrics.find(c.ticker);
    if (it == state.competitorMetrics.end()) continue;
    if (const auto s = score(it->second, piotroski)) bars.push_back(bar(c.ticker, *s));
  }
  return bars;
}

std::vector<BarRow> averageBars(const CompanyRiskQualityState &state, const QString &ticker, bool piotroski,
                              const std::optional<FinancialMetrics> &market, const std::optional<FinancialMetrics> &industry,
                              const std::optional<FinancialMetrics> &sector) {
  std::vector<BarRow> bars;
  if (state.financialMetrics.empty()) return bars;
  bars.push_back(bar(ticker, score(state.financialMetrics.front(), piotroski).value_or(0)));
  // Holds pointers to the optionals to avoid copying whole metrics records; below, one dereference
  // reaches the optional and a second the metrics inside it.
  const std::pair<const char *, const std::optional<FinancialMetrics> *> averages[] = {
      {"Market", &market}, {"Industry", &industry}, {"Sector", &sector}};
  for (const auto &[name, average] : averages) {
    if (!*average) continue;
    if (const auto s = score(**average, piotroski)) bars.push_back(bar(QString::fromLatin1(name), *s));
  }
  return bars;
}

}  // namespace tarvolo::risk_rules
