#pragma once

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"

#include <QString>
#include <QWidget>

namespace tarvolo {

class CompanyDividendsAlternativeCubitV2;

// The seven sections of the Dividends tab, each built from the state alone;
// the tab rebuilds a section when its signature changes.
namespace dividends_sections {

QString historySignature(const CompanyDividendsAlternativeState &state);
QWidget *history(const CompanyDividendsAlternativeState &state, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent);

QString insightsSignature(const CompanyDividendsAlternativeState &state);
QWidget *calendar(const CompanyDividendsAlternativeState &state, QWidget *parent);
QWidget *growthStreak(const CompanyDividendsAlternativeState &state, QWidget *parent);
QWidget *safetyGauge(const CompanyDividendsAlternativeState &state, QWidget *parent);

QString yieldSignature(const CompanyDividendsAlternativeState &state);
QWidget *yieldVsMarket(const CompanyDividendsAlternativeState &state, const QString &ticker, QWidget *parent);

QString payoutSignature(const CompanyDividendsAlternativeState &state);
QWidget *earningsPayout(const CompanyDividendsAlternativeState &state, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent);

QString sustainabilitySignature(const CompanyDividendsAlternativeState &state);
QWidget *sustainability(const CompanyDividendsAlternativeState &state, QWidget *parent);

// The payout figure of the pie: the state's payout ratio, else the latest
// ratio record's, else 0.
double payoutValue(const CompanyDividendsAlternativeState &state);
// Whether the figure can be drawn as two slices (0 to 100).
bool payoutDrawsAsPie(double payout);

}  // namespace dividends_sections
}  // namespace tarvolo
