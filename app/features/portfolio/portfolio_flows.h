#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolo {

class PortfolioAdaptiveModal;

// Adds a stock or ETF to the portfolio from its details screen: reports the
// tap, opens the transaction dialog with the ticker and asset type, records
// the transaction (in `portfolioId` when given; trimmed, dropped when blank)
// and says "Added to portfolio.".
PortfolioAdaptiveModal *showAddToPortfolioFlow(const QString &assetType, QWidget *context, const QString &source,
                                               const QString &ticker, std::optional<QString> portfolioId = std::nullopt);

}  // namespace tarvolo
