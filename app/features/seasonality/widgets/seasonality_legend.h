#pragma once

#include "widgets/charts/chart_style.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace tarvolo {

// The lines view's legend: a dot in each line's colour and its name, in
// centred rows that wrap at the card's width, so every entry stays readable
// on a narrow window. Taps do nothing.
class SeasonalityLegend : public QWidget {
  Q_OBJECT
 public:
  struct Entry {
    QString name;
    QColor color;
  };

  explicit SeasonalityLegend(QWidget *parent = nullptr);

  void setEntries(std::vector<Entry> entries);
  const std::vector<Entry> &entries() const { return entries_; }
  // Each entry's rectangle (dot and name) when laid out in `width`.
  std::vector<QRectF> entryRects(double width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QFont entryFont() const;
  double entryWidth(const Entry &entry) const;

  std::vector<Entry> entries_;
  style::LineChart st_ = style::kLineChart;
};

}  // namespace tarvolo
