#pragma once

#include "style/metrics.h"
#include "style/typography.h"

namespace tarvolo::style {

// The router's own pages: the stand-in of a screen not built yet and the
// error page of an unknown location.
struct RouterPage {
  double inset = metrics::space24;
  double gapAfterTitle = metrics::space12;
  double gapBetweenLines = metrics::space6;
  double gapBeforeButton = metrics::space24;
  TextRole titleRole = TextRole::headlineSmall;
  TextRole textRole = TextRole::bodyMedium;
  TextRole detailRole = TextRole::bodySmall;
};
inline constexpr RouterPage kRouterPage = {};

}  // namespace tarvolo::style
