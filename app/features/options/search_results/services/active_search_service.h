#pragma once

namespace tarvolo {

// Reports a finished search of several companies for trades.
class ActiveSearchService {
 public:
  // "Active Search Completed" with the companies searched and the trades found.
  void trackSearchCompleted(int companiesSearched, int tradesFound) const;
};

}  // namespace tarvolo
