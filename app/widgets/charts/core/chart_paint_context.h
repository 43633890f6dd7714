#pragma once

#include "themes/app_theme.h"

#include <QRectF>

class QPainter;

namespace tarvolo::charts {

// What every chart painter is handed: where to draw, the plot area inside it
// and the theme whose roles the colours come from.
struct ChartPaintContext {
  QPainter *painter = nullptr;
  QRectF bounds;  // the whole chart
  QRectF plot;    // the data area
  const AppTheme *theme = nullptr;
  double progress = 1;  // 0..1 of a running data animation
};

}  // namespace tarvolo::charts
