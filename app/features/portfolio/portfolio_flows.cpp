/*
 * Runs the add-to-portfolio flow for one ticker. The tap is tracked at once, then the transaction
 * dialog opens with a submit coroutine that creates the transaction, tracks the submission and
 * shows a message, in that order. An exception from the service leaves the coroutine before the
 * last two steps.
 */
#include "features/portfolio/portfolio_flows.h"

#include "features/portfolio/services/portfolio_analytics_tracker.h"
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"
#include "services/portfolio/portfolio_service.h"
#include "style/portfolio_style.h"
#include "widgets/feedback/snack_bar.h"

#include <QPointer>

namespace tarvolo {

PortfolioAdaptiveModal *showAddToPortfolioFlow(const QString &assetType, QWidget *context, const QString &source,
                                               const QString &ticker, std::optional<QString> portfolioId) {
  // A blank id must not reach the service as an empty string: " p1 " becomes "p1", while "   "
  // trims to empty and is reset to no id at all.
  if (portfolioId) {
    *portfolioId = portfolioId->trimmed();
    if (portfolioId->isEmpty()) portfolioId.reset();
  }
  PortfolioAnalyticsTracker::instance().trackAddToPortfolioTapped(assetType, source, ticker);
  // The context widget may be gone by the time the request answers, so the coroutine checks this
  // guarded pointer before using its window.
  QPointer<QWidget> where(context);
  PortfolioTransactionSubmit submit = [where, source, portfolioId](PortfolioTransactionDraft draft) -> QCoro::Task<> {
    PortfolioService service;
    co_await service.createTransaction(draft.ticker, draft.assetType, draft.side, draft.units, draft.pricePerUnit, draft.fees,
                                       draft.notes, draft.executedAt, portfolioId);
    PortfolioAnalyticsTracker::instance().trackAddToPortfolioSubmitted(draft.assetType, source, draft.ticker);
    if (where) SnackBar::showMessage(where->window(), QStringLiteral("Added to portfolio."), {}, style::kPortfolioMessage);
  };
  PortfolioTransactionDialogOptions options;
  options.initialAssetType = assetType;
  options.initialTicker = ticker;
  return showPortfolioTransactionDialog(context, std::move(submit), std::move(options));
}

}  // namespace tarvolo
