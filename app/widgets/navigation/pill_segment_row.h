#pragma once

#include "style/widget_styles.h"
#include "widgets/navigation/segment_row.h"

namespace tarvolo {

// Capsule segments, the selected one highlighted (lime), the change animated
// (180 ms, linear); a gap follows every segment, the last one too.
void paintPillSegment(QPainter &p, const QWidget *row, const style::PillSegmentRow &st, const QString &label,
                      const QFont &font, const QRectF &rect, double selectedness);
template <typename T>
using PillSegmentRow = SegmentRow<SegmentLook<style::PillSegmentRow, style::kPillSegmentRow, &style::PillSegmentRow::gap,
                                              true, false, &paintPillSegment>,
                                  T>;

}  // namespace tarvolo
