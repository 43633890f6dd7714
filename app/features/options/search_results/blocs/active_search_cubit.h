#pragma once

#include "features/options/search_results/services/active_search_service.h"
#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QList>

#include <variant>

namespace tarvolo {

struct ActiveSearchInitialV2 {
  bool operator==(const ActiveSearchInitialV2 &) const = default;
};
struct ActiveSearchCompleteV2 {
  QList<Trade> trades;
  int companiesSearched = 0;
  int tradesFound = 0;
  bool operator==(const ActiveSearchCompleteV2 &) const = default;
};
using ActiveSearchState = std::variant<ActiveSearchInitialV2, ActiveSearchCompleteV2>;

// The summary of a finished search of several companies for trades.
class ActiveSearchCubit : public SafeCubit<ActiveSearchState> {
  Q_OBJECT
 public:
  explicit ActiveSearchCubit(QObject *parent = nullptr);
  ~ActiveSearchCubit() override;

  // Shows the trades found and reports the search, also once the holder is
  // closed (only the new state is dropped then).
  void completeSearch(QList<Trade> trades, int companiesSearched);

 private:
  ActiveSearchService service_;
};

}  // namespace tarvolo
