#pragma once

#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/layer_cache.h"
#include "widgets/charts/treemap/treemap_levels.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tarvolo {

class DatatreeGraphCubit;

// The drill-down treemap below its state holder: sector tiles, then industry
// tiles (when the rows carry industries), then company tiles, laid out
// squarified from the top-left under a breadcrumb trail. A click on a sector
// or industry tile drills into it, a click on a company tile reports it, a
// right click selects a tile; crumbs lead back up. Each drill-down step is
// reported as "Market Overview Drill Down", except the first report after
// creation (the root crumb of the first build).
class DatatreeGraphView : public QWidget {
  Q_OBJECT
 public:
  using EventSink = std::function<void(const QString &name, const TreemapEventProperties &properties)>;
  static constexpr const char kDrillDownEvent[] = "Market Overview Drill Down";

  DatatreeGraphView(DatatreeGraphCubit *cubit, QString rootTitle, const style::Treemap &st = style::kTreemap,
                    QWidget *parent = nullptr);

  // A build with the view's rows: they go to the state holder first.
  void setRows(const std::vector<TreemapNode> &rows);
  // Where reports go; the default is Environment::trackEvent.
  void setEventSink(EventSink sink) { sink_ = std::move(sink); }

  // What the view shows.
  bool showsNoData() const { return noData_; }
  const std::vector<TreemapLevel> &levels() const { return levels_; }
  const std::vector<TreemapNode> &keptRows() const { return rows_; }
  const QStringList &path() const { return path_; }  // tile names drilled into
  TreemapLevel currentLevel() const;
  const std::vector<TreemapTile> &tiles() const { return tiles_; }
  std::vector<QRectF> tileRects() const;
  int tileAt(QPointF pos) const;
  QStringList breadcrumbLabels() const;
  QRectF breadcrumbRect(int index) const;

  // Pointer actions, also for tests.
  void tapTile(int index);
  void selectTile(int index);
  void goToCrumb(int index);  // 0 = the root

  void paintChart(QPainter &p, QSize size);

  QSize sizeHint() const override { return {600, 400}; }
  QSize minimumSizeHint() const override { return {80, 60}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  struct LayerKey {
    quint64 generation = 0;
    int selected = -1;
    const void *theme = nullptr;
    bool operator==(const LayerKey &) const = default;
  };

  void rebuild();
  void refreshTiles();
  void layoutTiles(QSize size);
  void crumbBecameCurrent();
  void trackDrillDown(const std::optional<QString> &company, const std::optional<QString> &industry,
                      std::optional<int> level, const std::optional<QString> &sector);
  void paintStatic(QPainter &p, QSize size);
  void paintTile(QPainter &p, const QRectF &r, const TreemapTile &tile) const;
  void paintTooltip(QPainter &p) const;

  QPointer<DatatreeGraphCubit> cubit_;
  QString rootTitle_;
  style::Treemap st_;
  EventSink sink_;
  std::vector<TreemapLevel> levels_;  // of the last build
  std::vector<TreemapNode> rows_;            // kept rows of the last build
  TreemapGroups groups_;
  bool skipNextDrillDownEvent_ = true;
  bool noData_ = false;
  bool empty_ = true;
  QStringList path_;
  std::vector<TreemapTile> tiles_;
  std::vector<QRectF> rects_;
  QRectF crumbsArea_, tilesArea_;
  std::vector<QRectF> crumbRects_;
  int hovered_ = -1;
  int selected_ = -1;
  int pressed_ = -1;
  QPointF pointer_;
  quint64 generation_ = 0;
  charts::LayerCache<LayerKey> layer_;
};

}  // namespace tarvolo
