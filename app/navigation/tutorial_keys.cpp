/*
 * Gives tutorials one shared set of anchors, to which screens attach their widgets. Lookup by name
 * and detaching both walk the list built by all(), while the readiness checks read the anchor
 * members directly. An anchor's widget can vanish at any time, so readiness holds only for the
 * moment it is asked.
 */
#include "navigation/tutorial_keys.h"

namespace tarvolo {

TutorialKeys &TutorialKeys::instance() {
  static TutorialKeys keys;
  return keys;
}

QList<TutorialAnchor *> TutorialKeys::all() {
  // This list is kept by hand: an anchor added to the class but not here is missed by find() and
  // detachAll().
  return {&sectorsOverview,         &extremePriceLevels,
          &menuCompanyFundamentals, &menuEtfExplorer,
          &menuPortfolio,           &menuAdvancedFeatures,
          &companyDetailsTabBar,    &companyDetailsPE,
          &companyDetailsInsiderTrading, &seasonalityPeriodSelector,
          &seasonalityMainChart,    &seasonalityPeerChart,
          &correlationMainChart,    &correlationMovesChart,
          &correlationFirstMatch,   &correlationFirstMatchChart,
          &tradeDetailsStructure,   &tradeDetailsStats,
          &tradeDetailsDescription, &optionsWatchlist,
          &optionsPlaybook};
}

TutorialAnchor *TutorialKeys::find(const QString &name) {
  for (TutorialAnchor *anchor : all())
    if (anchor->name() == name) return anchor;
  return nullptr;
}

bool TutorialKeys::isAnchorReady(const TutorialAnchor &anchor) {
  const QWidget *widget = anchor.widget();
  if (!widget) return false;
  // A size is empty when either side is zero or less, so a visible widget of 300 by 0 is not
  // ready.
  return widget->isVisible() && !widget->size().isEmpty();
}

bool TutorialKeys::homeAnchorsReady() const {
  return isAnchorReady(sectorsOverview) && isAnchorReady(extremePriceLevels);
}

void TutorialKeys::detachAll() {
  for (TutorialAnchor *anchor : all()) anchor->attach(nullptr);
}

}  // namespace tarvolo
