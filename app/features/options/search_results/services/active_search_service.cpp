/*
 * Turns the two counts of a completed search into one "Active Search Completed" analytics event
 * and passes it to the environment's tracker.
 */
#include "features/options/search_results/services/active_search_service.h"

#include "environment/environment.h"

namespace tarvolo {

// The counts go out as given, zeros included; the widget, name and action values are the same for
// each call.
void ActiveSearchService::trackSearchCompleted(int companiesSearched, int tradesFound) const {
  Environment::instance().trackEvent(QStringLiteral("Active Search Completed"),
                                     Json{{"companies_searched", companiesSearched},
                                          {"trades_found", tradesFound},
                                          {"duration_seconds", 0},
                                          {"widget", "active_search"},
                                          {"matomoName", "Active Search"},
                                          {"matomoAction", "complete"}});
}

}  // namespace tarvolo
