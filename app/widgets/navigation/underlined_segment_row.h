#pragma once

#include "style/widget_styles.h"
#include "widgets/navigation/segment_row.h"

namespace tarvolo {

// Section tabs as text: the selected label lime and underlined, the underline
// fading over 180 ms (ease-out); layouts keep the row at its height.
void paintUnderlinedSegment(QPainter &p, const QWidget *row, const style::UnderlinedSegmentRow &st,
                            const QString &label, const QFont &font, const QRectF &rect, double selectedness);
template <typename T>
using UnderlinedSegmentRow =
    SegmentRow<SegmentLook<style::UnderlinedSegmentRow, style::kUnderlinedSegmentRow,
                           &style::UnderlinedSegmentRow::spacing, false, true, &paintUnderlinedSegment>,
               T>;

}  // namespace tarvolo
