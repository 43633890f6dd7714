#pragma once

#include "widgets/charts/chart_style.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace tarvolo {

// A centred row of tappable series chips (dot and label); hidden series are
// drawn faint. The row scrolls horizontally with the wheel when it overflows.
class ChartLabelsRow : public QWidget {
  Q_OBJECT
 public:
  using OnToggle = std::function<void(const QString &name)>;

  ChartLabelsRow(QStringList seriesNames, std::vector<QColor> colors, QStringList hiddenSeries, OnToggle onToggle,
                 const style::ChartLabels &st = style::kChartLabels, QWidget *parent = nullptr);

  void setData(QStringList seriesNames, std::vector<QColor> colors, QStringList hiddenSeries);
  void setOnToggle(OnToggle onToggle) { onToggle_ = std::move(onToggle); }

  const QStringList &seriesNames() const { return names_; }
  // The dot colour of chip `index` (grey past the end of the colours).
  QColor chipColor(int index) const;
  double chipOpacity(int index) const;
  QRectF chipRect(int index) const;
  int chipAt(QPointF pos) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void relayout();
  QFont labelFont() const;

  style::ChartLabels st_;
  QStringList names_;
  std::vector<QColor> colors_;
  QStringList hidden_;
  OnToggle onToggle_;
  std::vector<QRectF> rects_;  // content coordinates
  double contentWidth_ = 0;
  double scroll_ = 0;
  int pressed_ = -1;
};

}  // namespace tarvolo
