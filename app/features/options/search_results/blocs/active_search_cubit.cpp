/*
 * Publishes a finished search as the new state, then reports its two counts to the tracking
 * service.
 */
#include "features/options/search_results/blocs/active_search_cubit.h"

namespace tarvolo {

ActiveSearchCubit::ActiveSearchCubit(QObject *parent) : SafeCubit(ActiveSearchInitialV2{}, parent) {}

ActiveSearchCubit::~ActiveSearchCubit() { closeNow(); }

void ActiveSearchCubit::completeSearch(QList<Trade> trades, int companiesSearched) {
  // Counted first, because the move below empties the list.
  const int found = int(trades.size());
  emit(ActiveSearchCompleteV2{std::move(trades), companiesSearched, found});
  service_.trackSearchCompleted(companiesSearched, found);
}

}  // namespace tarvolo
