#pragma once

#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/line/line_point.h"

#include <optional>

namespace tarvolo {

// Groups dated points into plot series by name, in order of first
// occurrence; x is the date in milliseconds. Series k takes colors[k]; past
// the end it takes `pastEnd`, or the colours again from the start when that
// is empty. Points without a date-time or a value are left out.
std::vector<charts::LinePlotSeries> seriesByName(const LinePoints &points, const std::vector<QColor> &colors,
                                                 std::optional<QColor> pastEnd);

}  // namespace tarvolo
