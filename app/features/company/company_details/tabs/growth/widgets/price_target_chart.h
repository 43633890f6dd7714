#pragma once

#include "models/common/date_time.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace tarvolo {

namespace charts {
class LinePlotWidget;
}

// The Growth tab's price chart: the daily closes as a line and each analyst's
// price target as a dot at its date (no line joins the targets: they are
// separate opinions, not a series), values in the company's currency, the
// legend below, a readout of the nearest point and zoom along the dates. The
// wheel zooms once a click has focused the chart; before, it scrolls the page.
class PriceTargetChart : public QWidget {
  Q_OBJECT
 public:
  struct Reading {
    DateTime date;
    double value = 0;
  };
  static constexpr int kHeight = 400;
  static constexpr double kTargetDotRadius = 4;  // 8 by 8

  // `prices` and `targets` in any order; both are drawn oldest first.
  PriceTargetChart(std::vector<Reading> prices, std::vector<Reading> targets, const QString &currency, QWidget *parent = nullptr);

  charts::LinePlotWidget *plot() const { return plot_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  charts::LinePlotWidget *plot_ = nullptr;
};

}  // namespace tarvolo
