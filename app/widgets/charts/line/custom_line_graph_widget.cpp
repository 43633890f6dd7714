/*
 * Shows one of three chart engines and keeps it in step with the options, the series state in the
 * cubit and the zoom ranges. New options, cubit changes and zoom notifications all end in
 * rebuild(), which reads the current state afresh and creates, updates or removes the child
 * widgets. Chip taps, zoom buttons and range changes from the chart do not alter the view
 * themselves: they go to the cubit or the zoom manager, and the view picks up the result in
 * rebuild().
 */
#include "widgets/charts/line/custom_line_graph_widget.h"

#include "widgets/charts/line/blocs/custom_line_graph_cubit.h"
#include "widgets/charts/line/chart_labels_row.h"
#include "widgets/charts/line/line_chart_colors.h"
#include "widgets/charts/line/painter_line_chart.h"
#include "widgets/charts/line/series_line_chart.h"
#include "widgets/charts/line/zoom_controls.h"
#include "widgets/charts/line/zoom_state_manager.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tarvolo {

// The cubit reads options_.data, not the moved-from parameter, so options_ must stay declared
// before cubit_. The closing rebuild() gives a first view without waiting for a signal.
CustomLineGraphWidget::CustomLineGraphWidget(Options options, const style::LineChart &st, QWidget *parent)
    : QWidget(parent),
      options_(std::move(options)),
      st_(st),
      cubit_(new CustomLineGraphCubit(options_.data, this)),
      zoom_(new ZoomStateManager(this)),
      layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("custom-line-graph"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  QPointer<CustomLineGraphWidget> self(this);
  zoomListener_ = zoom_->addListener([self] {
    if (self) self->rebuild();
  });
  connect(cubit_, &CubitBase::stateChanged, this, [this] { rebuild(); });
  rebuild();
}

CustomLineGraphWidget::~CustomLineGraphWidget() {
  // The listener goes first, so that nothing done by release() can call rebuild() on a widget that
  // is being destroyed.
  zoom_->removeListener(zoomListener_);
  zoom_->release();
  cubit_->closeNow();
}

bool CustomLineGraphWidget::sameData(const LinePoints &a, const LinePoints &b) {
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Position counts: the same points in another order are new data. So is a missing value
    // against 0, or a text date against a date-time.
    if (a[i].name != b[i].name || a[i].date != b[i].date || a[i].value != b[i].value) return false;
  }
  return true;
}

void CustomLineGraphWidget::setOptions(Options options) {
  // The comparison has to come before the move, which overwrites the old points.
  const bool changed = !sameData(options_.data, options.data);
  options_ = std::move(options);
  if (changed) {
    // options_ is already stored here, because a state change during updateData() runs rebuild(),
    // which reads it. The rebuild() at the end is still needed for changes that leave the points
    // alone.
    cubit_->updateData(options_.data);
    zoom_->reset();
  }
  rebuild();
}

std::vector<QColor> CustomLineGraphWidget::resolvedColors() const { return resolveLineColors(options_.colors); }

std::vector<QColor> CustomLineGraphWidget::visibleColors() const {
  const auto *loaded = std::get_if<CustomLineGraphDataLoaded>(&cubit_->state());
  // Until data is loaded there is no hidden list to apply, so all the colours are returned.
  if (!loaded) return resolvedColors();
  return visibleLineColors(resolvedColors(), loaded->seriesNames, loaded->hiddenSeries);
}

// Deleting a layout item does not delete its widget, so the widgets are deleted separately. The
// pointers must then be null, since rebuild() takes null to mean "not created yet".
void CustomLineGraphWidget::clearEngine() {
  while (layout_->count() > 0) delete layout_->takeAt(0);
  for (QWidget *w : std::initializer_list<QWidget *>{labels_, zoomControls_, grammar_, painter_, series_}) delete w;
  labels_ = nullptr;
  zoomControls_ = nullptr;
  grammar_ = nullptr;
  painter_ = nullptr;
  series_ = nullptr;
}

void CustomLineGraphWidget::rebuild() {
  const auto *loaded = std::get_if<CustomLineGraphDataLoaded>(&cubit_->state());
  // -100 stands for "nothing loaded" and is also the initial builtEngine_. Being outside 0 to 2,
  // it takes the same path as an unknown engine. While the engine stays the same, its widgets are
  // kept and updated in place.
  const int engine = loaded ? options_.engine : -100;
  if (engine != builtEngine_) {
    clearEngine();
    builtEngine_ = engine;
  }
  if (!loaded || engine < 0 || engine > 2) {
    clearEngine();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    return;
  }
  // setFixedHeight() pins both minimum and maximum. Without lifting them, a widget that was
  // collapsed to 0 or sized for the grammar engine would keep that height under engines 1 and 2.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  setSizePolicy(QSizePolicy::Expanding, engine == 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  const std::vector<QColor> visible = visibleColors();

  if (engine == 1) {
    if (!painter_) {
      painter_ = new PainterLineChart(loaded->visiblePoints, st_, this);
      layout_->addWidget(painter_);
    } else {
      painter_->setData(loaded->visiblePoints);
    }
    painter_->setVisible(!loaded->visiblePoints.empty());
    return;
  }
  if (engine == 2) {
    if (!series_) {
      series_ = new SeriesLineChart(loaded->visiblePoints, visible, st_, this);
      layout_->addWidget(series_);
    } else {
      series_->setData(loaded->visiblePoints, visible);
    }
    return;
  }

  // Grammar engine: labels, zoom buttons, the chart, labels.
  const bool labels = options_.showLabels;
  // The row starts empty and gets its names and colours further down, on each rebuild. Its
  // callback holds a QPointer, so a tap after the cubit is gone does nothing.
  if (labels && !labels_) {
    QPointer<CustomLineGraphCubit> cubit(cubit_);
    labels_ = new ChartLabelsRow({}, {}, {}, [cubit](const QString &name) {
      if (cubit) cubit->toggleHide(name);
    }, style::kChartLabels, this);
  } else if (!labels && labels_) {
    layout_->removeWidget(labels_);
    delete labels_;
    labels_ = nullptr;
  }
  if (options_.enableZoom && !zoomControls_) {
    QPointer<ZoomStateManager> zoom(zoom_);
    zoomControls_ = new ZoomControls([zoom] { if (zoom) zoom->zoomIn(); }, [zoom] { if (zoom) zoom->zoomOut(); },
                                     style::kChartZoom, this);
  } else if (!options_.enableZoom && zoomControls_) {
    layout_->removeWidget(zoomControls_);
    delete zoomControls_;
    zoomControls_ = nullptr;
  }
  GrammarLineChart::Options go;
  go.data = loaded->visiblePoints;
  go.colors = visible;
  go.hideArea = options_.hideArea;
  go.showPoints = options_.showPoints;
  go.enableZoom = options_.enableZoom;
  go.xMin = zoom_->xMin();
  go.xMax = zoom_->xMax();
  go.yMin = zoom_->yMin();
  go.yMax = zoom_->yMax();
  QPointer<ZoomStateManager> zoom(zoom_);
  go.onRangeChanged = [zoom](double x0, double x1, double y0, double y1) {
    if (zoom) zoom->setRanges(x0, x1, y0, y1);
  };
  go.dateLabelFormatter = options_.dateLabelFormatter;
  if (!grammar_) grammar_ = new GrammarLineChart(std::move(go), st_, this);
  else grammar_->setOptions(std::move(go));
  grammar_->setFixedHeight(int(options_.height.value_or(st_.defaultHeight)));

  // Order in the column.
  while (layout_->count() > 0) delete layout_->takeAt(0);
  // The loop above dropped only the layout items. The widgets live on and are added again, so a
  // change of labelsOnTop or a new zoom bar falls into place without recreating them.
  if (labels_) {
    // The row gets the full colour list, not the visible one, because it also lists hidden series
    // and matches colours to names by index.
    labels_->setData(loaded->seriesNames, resolvedColors(), loaded->hiddenSeries);
    if (options_.labelsOnTop) {
      layout_->addWidget(labels_);
      layout_->addSpacing(int(style::kChartLabels.gapToChart));
    }
  }
  if (zoomControls_) layout_->addWidget(zoomControls_);
  layout_->addWidget(grammar_);
  if (labels_ && !options_.labelsOnTop) layout_->addWidget(labels_);
  // This sum must match what was added to the layout. The gap counts only with labels on top, as
  // only then is the spacing inserted.
  int h = int(options_.height.value_or(st_.defaultHeight));
  if (zoomControls_) h += style::kChartZoom.buttonSize;
  if (labels_) h += int(style::kChartLabels.height) + (options_.labelsOnTop ? int(style::kChartLabels.gapToChart) : 0);
  setFixedHeight(h);
}

}  // namespace tarvolo
