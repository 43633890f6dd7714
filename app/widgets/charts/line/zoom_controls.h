#pragma once

#include "widgets/charts/chart_style.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace tarvolo {

// A row aligned to the end with a zoom-out and a zoom-in button and a
// trailing gap.
class ZoomControls : public QWidget {
  Q_OBJECT
 public:
  ZoomControls(std::function<void()> onZoomIn, std::function<void()> onZoomOut,
               const style::ChartZoom &st = style::kChartZoom, QWidget *parent = nullptr);

  QToolButton *zoomInButton() const { return zoomIn_; }
  QToolButton *zoomOutButton() const { return zoomOut_; }

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void refreshIcons();

  style::ChartZoom st_;
  QToolButton *zoomIn_;
  QToolButton *zoomOut_;
};

}  // namespace tarvolo
