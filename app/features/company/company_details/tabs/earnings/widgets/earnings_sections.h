#pragma once

#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"

#include <QString>
#include <QWidget>

namespace tarvolo {

class CompanyEarningsCubitV2;

// The sections of the Earnings tab, each built from the state alone.
namespace earnings_sections {

enum class ReturnKind { equity, assets, capitalEmployed };

// The figure a return section reads from a metrics record.
std::optional<double> returnValue(const FinancialMetrics &metrics, ReturnKind kind);
const char *returnFailureLead(ReturnKind kind);

QWidget *returnSection(const CompanyEarningsState &state, ReturnKind kind, CompanyEarningsCubitV2 *cubit, QWidget *parent);

QWidget *profitMargins(const CompanyEarningsState &state, QWidget *parent);

QWidget *operationalEfficiency(const CompanyEarningsState &state, QWidget *parent);
QWidget *roicTrend(const CompanyEarningsState &state, QWidget *parent);
QWidget *perEmployee(const CompanyEarningsState &state, QWidget *parent);

QWidget *costStructure(const CompanyEarningsState &state, QWidget *parent);

}  // namespace earnings_sections
}  // namespace tarvolo
