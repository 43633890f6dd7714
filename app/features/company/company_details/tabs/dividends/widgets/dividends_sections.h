#pragma once

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"

#include <QString>

#include <optional>
#include <QWidget>

namespace tarvolo {

class CompanyDividendsAlternativeCubitV2;

// The seven sections of the Dividends tab, each built from the state alone;
// the tab rebuilds a section when its signature changes.
namespace dividends_sections {

QWidget *history(const CompanyDividendsAlternativeState &state, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent);

// The next dividend; its amount in the company's currency (`currency`).
QWidget *calendar(const CompanyDividendsAlternativeState &state, const std::optional<QString> &currency, QWidget *parent);
QWidget *growthStreak(const CompanyDividendsAlternativeState &state, QWidget *parent);
QWidget *safetyGauge(const CompanyDividendsAlternativeState &state, QWidget *parent);

QWidget *yieldVsMarket(const CompanyDividendsAlternativeState &state, const QString &ticker, QWidget *parent);

QWidget *earningsPayout(const CompanyDividendsAlternativeState &state, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent);

QWidget *sustainability(const CompanyDividendsAlternativeState &state, QWidget *parent);

// The payout figure of the pie: the state's payout ratio, else the latest
// ratio record's, else 0.
double payoutValue(const CompanyDividendsAlternativeState &state);
// Whether the figure can be drawn as two slices (0 to 100).
bool payoutDrawsAsPie(double payout);

}  // namespace dividends_sections
}  // namespace tarvolo
