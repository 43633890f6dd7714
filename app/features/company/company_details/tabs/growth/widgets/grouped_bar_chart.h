#pragma once

#include "style/color.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tarvolo {

// Bars in groups side by side: one group per category, one bar per series in
// the series' colours, a value axis in percent with a dashed grid, and an
// optional label over each bar. Categories whose label is not to be shown
// (too many for the width) keep their bars.
class GroupedBarChart : public QWidget {
  Q_OBJECT
 public:
  struct Data {
    QStringList categories;
    QStringList series;
    std::vector<style::Argb> colors;                  // one per series
    std::vector<std::vector<std::optional<double>>> values;  // [category][series]
    std::function<QString(int category, int series, double value)> barLabel;  // empty: no labels
    std::function<bool(int index, int count)> showCategoryLabel;              // empty: all
    // Whole counts: the axis starts at 0 and steps by whole numbers, its
    // labels plain numbers; otherwise percent with one decimal.
    bool counts = false;
  };

  explicit GroupedBarChart(Data data, QWidget *parent = nullptr);
  const Data &data() const { return data_; }

  QSize sizeHint() const override { return {480, 300}; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Data data_;
};

}  // namespace tarvolo
