#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/treemap/treemap_data_processor.h"

#include <QWidget>

#include <vector>

namespace tarvolo {

class DatatreeGraphCubit;
class DatatreeGraphView;

// Weighted rows ({"group", "subgroup", "name", "value", "secondary_value"})
// as a drill-down treemap under a breadcrumb trail whose root reads
// `rootTitle`. The engine number and the drill-down flag have no effect (one
// treemap engine, drill-down always on).
class CustomDatatreeGraphWidget : public QWidget {
  Q_OBJECT
 public:
  CustomDatatreeGraphWidget(std::vector<TreemapNode> rows, int engine = 0, bool drillDown = true,
                            QString rootTitle = QStringLiteral("S&P Sectors"), const style::Treemap &st = style::kTreemap,
                            QWidget *parent = nullptr);
  ~CustomDatatreeGraphWidget() override;

  // A rebuild with new rows.
  void setRows(std::vector<TreemapNode> rows);

  DatatreeGraphCubit *cubit() const { return cubit_; }
  DatatreeGraphView *view() const { return view_; }

 private:
  std::vector<TreemapNode> rows_;
  DatatreeGraphCubit *cubit_;
  DatatreeGraphView *view_;
};

}  // namespace tarvolo
