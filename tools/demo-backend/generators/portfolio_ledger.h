#pragma once

// Changes to a user's demo portfolio: transactions recorded, edited and
// deleted, and CSV imports, applied to the dashboard JSON that GET
// "/portfolio" answers so that the next read shows them.

#include "models/common/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolo::demo {

// The dashboard of a user who starts with an empty portfolio: the portfolio
// exists (hasPortfolio true) and holds nothing yet.
// A "ledgerNames" object of ticker -> {"name", "sector", "industry",
// "assetType"} names the holdings it records and makes a CSV line of a listed
// fund an ETF; the routes leave it out of their answers.
Json startedPortfolioDashboard(const QDateTime &now);

// A transaction read from a request body; the failure text when it is not one.
struct PortfolioTransactionInput {
  QString ticker;
  QString assetType;
  QString side;
  double units = 0;
  double pricePerUnit = 0;
  Json fees;   // number or null
  Json notes;  // text or null
  QDateTime executedAt;
};
std::optional<QString> readPortfolioTransaction(const Json &body, const QDateTime &now, PortfolioTransactionInput &out);

// Records the transaction under `id` (newest first) and updates the holdings,
// totals and history.
void addPortfolioTransaction(Json &dashboard, const QString &id, const PortfolioTransactionInput &input, const QDateTime &now);
// False when no transaction has the id.
bool replacePortfolioTransaction(Json &dashboard, const QString &id, const PortfolioTransactionInput &input, const QDateTime &now);
bool removePortfolioTransaction(Json &dashboard, const QString &id, const QDateTime &now);

// A CSV import of "ticker,side,units,price,date" lines (a header line naming
// the columns is optional). All or nothing: a real import with any bad row
// imports nothing. `nextId` numbers the new transactions.
Json importPortfolioCsv(Json &dashboard, const QString &csv, bool dryRun, const QDateTime &now, int &nextId);

}  // namespace tarvolo::demo
