#pragma once

#include "features/company/company_details/tabs/trades/widgets/price_dominance_model.h"

#include <QWidget>

#include <vector>

namespace tarvolo::charts {
class LinePlotWidget;
}

namespace tarvolo {

// The closing price over a range, with green bands behind the days one side
// bought more than it sold and red bands where it sold more. Without points
// it is an empty box.
class PriceDominanceChart : public QWidget {
  Q_OBJECT
 public:
  // `currency` formats the price axis; with `shaded` false the plain price
  // line is drawn.
  PriceDominanceChart(std::vector<DominancePoint> points, QString currency, bool shaded, QWidget *parent = nullptr);

  const std::vector<DominancePoint> &points() const { return points_; }
  const std::vector<DominanceSegment> &segments() const { return segments_; }
  charts::LinePlotWidget *plot() const { return plot_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  std::vector<DominancePoint> points_;
  std::vector<DominanceSegment> segments_;
  bool shaded_;
  charts::LinePlotWidget *plot_ = nullptr;
};

}  // namespace tarvolo
