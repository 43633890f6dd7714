#pragma once

#include <QColor>
#include <QPointF>

#include <span>

class QPainter;

namespace tarvolo::charts {

// Strokes the polyline through `points` (x never decreasing) `width` thick
// with round joins and caps, straight into the image the painter draws on:
// each pixel near the line is covered by how far its centre lies inside the
// stroke (distance to the nearest segment, a one-pixel antialiased edge) and
// blended over what is there. Returns false, having drawn nothing, when the
// painter is not on a 32-bit premultiplied image with a scale-and-shift
// transform, plain source-over, full opacity and at most a rectangle of
// clip, or when x decreases or a coordinate is not finite; the caller then
// strokes as usual. A time series' line costs a fraction of a general
// stroke: only the columns' few segments near each pixel are looked at.
bool strokeMonotonePolyline(QPainter &p, std::span<const QPointF> points, const QColor &color, double width);

// Fills the region between the polyline through `points` (x never
// decreasing) and the horizontal line at `baselineY`, straight into the
// painter's image on the same terms as strokeMonotonePolyline (false: nothing
// drawn, fill as usual). Each pixel column is sampled at four x: a pixel is
// covered by the mean of the part of it each sample's span (from the line's
// height there to the baseline) holds.
bool fillUnderMonotonePolyline(QPainter &p, std::span<const QPointF> points, const QColor &color, double baselineY);

}  // namespace tarvolo::charts
