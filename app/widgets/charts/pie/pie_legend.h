#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"

#include <QFont>
#include <QWidget>

class QFontMetricsF;

#include <vector>

namespace tarvolo {

// Legend of the pie charts: one entry per row, a square in the slice colour,
// a gap and "name (value)". The column form stacks the entries (painter
// engine); the panel form flows them into wrapping lines on a rounded,
// gradient panel with the name and the value in two colours (series engine).
class PieLegend : public QWidget {
  Q_OBJECT
 public:
  enum class Form { column, panel };

  PieLegend(Form form, std::vector<PieSlice> rows, const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);

  void setRows(std::vector<PieSlice> rows);
  Form form() const { return form_; }
  // Entry rectangles after layout for `width` (square and text).
  std::vector<QRectF> entryRects(double width) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  QFont entryFont() const;
  // Each entry's width (square, gap and text) in `font`, measured once per
  // rows and font: the layout asks for the height at many widths.
  const std::vector<double> &entryWidths(const QFontMetricsF &fm, const QFont &font) const;

  Form form_;
  std::vector<PieSlice> rows_;
  style::PieChart st_;
  mutable QFont measuredFont_;
  mutable std::vector<double> entryWidths_;
  mutable bool measured_ = false;
};

}  // namespace tarvolo
