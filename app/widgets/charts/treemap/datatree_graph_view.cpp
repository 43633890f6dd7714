/*
 * Draws weighted rows as a drill-down treemap under a breadcrumb trail and reports the user's
 * steps as events. path_ holds the names drilled into, and its length picks the level shown.
 * rebuild() takes rows from the cubit, refreshTiles() turns rows and path into tiles, and
 * layoutTiles() sets the rectangles that both painting and hit-testing use. Clicks change path_
 * and go through refreshTiles() again. All but the tooltip is painted into a cached layer, so a
 * change to its content must also change the layer's key, usually by raising generation_.
 */
#include "widgets/charts/treemap/datatree_graph_view.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "environment/environment.h"
#include "services/analytics/activity_event_reporter.h"
#include "utils/logging/logger.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/chart_tooltip.h"
#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"
#include "widgets/charts/treemap/squarified_layout.h"
#include "widgets/charts/treemap/treemap_format.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo {

namespace {

constexpr char kRootCrumb[] = "Home";
constexpr char kCrumbSeparator[] = "  ›  ";

}  // namespace

DatatreeGraphView::DatatreeGraphView(DatatreeGraphCubit *cubit, QString rootTitle, const style::Treemap &st,
                                     QWidget *parent)
    : QWidget(parent), cubit_(cubit), rootTitle_(std::move(rootTitle)), st_(st) {
  setObjectName(QStringLiteral("datatree-graph"));
  setMouseTracking(true);
  // Set before the first rebuild(), which may already report the root crumb through it.
  sink_ = [](const QString &name, const TreemapEventProperties &props) {
    Environment::instance().trackEvent(name, ActivityEventReporter::sanitizeProperties(props));
  };
  if (cubit_) connect(cubit_, &CubitBase::stateChanged, this, [this] { rebuild(); });
  rebuild();
}

void DatatreeGraphView::setRows(const std::vector<TreemapNode> &rows) {
  if (cubit_) cubit_->updateData(rows);
  // Runs even if the cubit reports no state change, so the tiles always match the state after this
  // call.
  rebuild();
}

// One level deeper per name in the path: with three levels, an empty path gives the first and two
// names give the third. The index is capped at the last level.
TreemapLevel DatatreeGraphView::currentLevel() const {
  if (levels_.empty()) return TreemapLevel::sector;
  return levels_[std::min<std::size_t>(std::size_t(path_.size()), levels_.size() - 1)];
}

// Ends in one of three ways: no rows leaves the view blank, rows without a positive value show a
// message, and otherwise the tiles are made anew. The first two leave path_ alone, so a later load
// can return to the same place.
void DatatreeGraphView::rebuild() {
  const auto *loaded = cubit_ ? std::get_if<DatatreeGraphLoaded>(&cubit_->state()) : nullptr;
  empty_ = !loaded || loaded->rows.empty();
  noData_ = false;
  if (empty_) {
    tiles_.clear();
    rects_.clear();
    ++generation_;
    update();
    return;
  }
  std::vector<TreemapNode> kept = DatatreeGraphCubit::keptRows(loaded->rows);
  if (kept.empty()) {
    noData_ = true;
    tiles_.clear();
    rects_.clear();
    ++generation_;
    update();
    return;
  }
  // levels_ stays empty until the first build that has tiles, so the root crumb is reported once
  // and later data updates report nothing.
  const bool firstBuild = levels_.empty();
  levels_ = treemapLevels(kept);
  // Tiles refer to rows by their index in this filtered list, not in the cubit's full list.
  rows_ = std::move(kept);
  groups_ = loaded->groups;
  refreshTiles();
  if (firstBuild) crumbBecameCurrent();
}

void DatatreeGraphView::refreshTiles() {
  // Follow the path as far as its names still exist.
  std::vector<int> within(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) within[i] = int(i);
  QStringList valid;
  // Each name narrows the rows to those that match it at its level. If the path is two names long
  // and new rows hold only the first, the path is cut to that one. The last level is not followed,
  // as it has nothing below it.
  for (int d = 0; d < path_.size() && std::size_t(d) + 1 < levels_.size(); ++d) {
    std::vector<int> next;
    for (int i : within) {
      if (treemapTileName(rows_[std::size_t(i)], levels_[std::size_t(d)]) == path_[d]) next.push_back(i);
    }
    // Leaving before the swap keeps the rows of the last name found, so its tiles are shown.
    if (next.empty()) break;
    within.swap(next);
    valid << path_[d];
  }
  path_ = valid;
  tiles_ = treemapTiles(currentLevel(), rows_, within, groups_);
  // Both are indexes into the old tiles_ and could point at other tiles now.
  selected_ = -1;
  hovered_ = -1;
  ++generation_;
  layoutTiles(size());
  update();
}

// Sets geometry only and neither repaints nor raises generation_. It must run again whenever the
// tiles, path or size change.
void DatatreeGraphView::layoutTiles(QSize size) {
  const QRectF r(QPointF(0, 0), QSizeF(size));
  crumbsArea_ = QRectF(r.left(), r.top(), r.width(), st_.breadcrumbHeight);
  tilesArea_ = QRectF(QPointF(r.left(), crumbsArea_.bottom()), r.bottomRight());
  std::vector<double> weights;
  weights.reserve(tiles_.size());
  for (const TreemapTile &t : tiles_) weights.push_back(t.weight);
  // rects_ runs parallel to tiles_: one index is used for both when painting and when hit-testing.
  rects_ = charts::squarify(weights, tilesArea_);
  // Crumbs.
  crumbRects_.clear();
  const AppTheme &theme = themeOf(this);
  const QStringList labels = breadcrumbLabels();
  double x = crumbsArea_.left() + st_.breadcrumbIndent;
  for (int i = 0; i < labels.size(); ++i) {
    QFont f = toQFont(theme.text(st_.breadcrumbRole), theme);
    // The last crumb is measured in bold because paintStatic() draws it in bold; the two fonts
    // must agree or the text will not fit its rectangle.
    f.setWeight(i == labels.size() - 1 ? QFont::Bold : QFont::Normal);
    const double w = QFontMetricsF(f).horizontalAdvance(labels[i]);
    crumbRects_.emplace_back(x, crumbsArea_.top(), w, crumbsArea_.height());
    // The separator's width is left free between crumbs, so a click on it hits neither neighbour.
    x += w + QFontMetricsF(f).horizontalAdvance(QString::fromUtf8(kCrumbSeparator));
  }
}

// The padding is taken off for painting only. tileAt() tests the full rectangles, so a click in
// the gap between two tiles still finds one of them.
std::vector<QRectF> DatatreeGraphView::tileRects() const {
  std::vector<QRectF> out;
  out.reserve(rects_.size());
  for (const QRectF &r : rects_) out.push_back(r.adjusted(st_.tilePadding, st_.tilePadding, -st_.tilePadding, -st_.tilePadding));
  return out;
}

int DatatreeGraphView::tileAt(QPointF pos) const {
  for (int i = 0; i < int(rects_.size()); ++i) {
    if (rects_[std::size_t(i)].contains(pos)) return i;
  }
  return -1;
}

// Gives no labels when there is no chart, which also leaves no crumbs to lay out. Otherwise there
// is one label more than there are names in path_.
QStringList DatatreeGraphView::breadcrumbLabels() const {
  if (empty_ || noData_) return {};
  QStringList labels{breadcrumbLabel(QString::fromLatin1(kRootCrumb), rootTitle_)};
  for (const QString &p : path_) labels << breadcrumbLabel(p, rootTitle_);
  return labels;
}

QRectF DatatreeGraphView::breadcrumbRect(int index) const {
  return index >= 0 && std::size_t(index) < crumbRects_.size() ? crumbRects_[std::size_t(index)] : QRectF();
}

void DatatreeGraphView::trackDrillDown(const std::optional<QString> &company, const std::optional<QString> &industry,
                                       std::optional<int> level, const std::optional<QString> &sector) {
  // The flag swallows exactly one event and then clears itself.
  if (skipNextDrillDownEvent_) {
    skipNextDrillDownEvent_ = false;
    return;
  }
  if (sink_) sink_(QString::fromLatin1(kDrillDownEvent), drillDownProperties(company, industry, level, sector));
}

// Reports the level counted from 1: the root is level 1, and a path of one name is level 2.
void DatatreeGraphView::crumbBecameCurrent() {
  const QString name = path_.isEmpty() ? QString::fromLatin1(kRootCrumb) : path_.back();
  trackDrillDown(std::nullopt, std::nullopt, int(path_.size()) + 1, name);
}

void DatatreeGraphView::tapTile(int index) {
  if (index < 0 || std::size_t(index) >= tiles_.size()) return;
  const TreemapTile tile = tiles_[std::size_t(index)];
  // Companies are the end of the drill-down, so a tap only reports the name and leaves the path as
  // it is.
  if (currentLevel() == TreemapLevel::company) {
    trackDrillDown(tile.name, std::nullopt, int(levels_.size()), std::nullopt);
    return;
  }
  path_ << tile.name;
  // The new path must be applied before the crumb is reported, since refreshTiles() may shorten
  // it.
  refreshTiles();
  crumbBecameCurrent();
}

// Marks a tile without drilling into it. The event describes the tile by its first row and falls
// back to the tile's own name where that row has no name or group.
void DatatreeGraphView::selectTile(int index) {
  if (index < 0 || std::size_t(index) >= tiles_.size()) return;
  const TreemapTile &tile = tiles_[std::size_t(index)];
  QStringList indices;
  for (int i : tile.rows) indices << QString::number(i);
  debugConsole(QStringLiteral("Selected tile: ") + tile.name + QStringLiteral(", indices: [") +
               indices.join(QStringLiteral(", ")) + QStringLiteral("]"));
  selected_ = index;
  const auto it = std::find(levels_.begin(), levels_.end(), currentLevel());
  // Counted from 1 like the crumb events, so the second entry of levels_ reports 2.
  const int level = it == levels_.end() ? 1 : int(it - levels_.begin()) + 1;
  const TreemapNode *first = !tile.rows.empty() && std::size_t(tile.rows.front()) < rows_.size()
                          ? &rows_[std::size_t(tile.rows.front())]
                          : nullptr;
  const std::optional<QString> none;
  trackDrillDown(first && !first->name.isNull() ? first->name : tile.name, first ? first->subgroup : none, level,
                 first && first->group ? *first->group : tile.name);
  update();
}

void DatatreeGraphView::goToCrumb(int index) {
  // Crumb 0 is the root and crumb n stands for the first n names. With two names, crumb 2 is the
  // current one and does nothing, crumb 1 keeps one name and crumb 0 clears the path.
  if (index < 0 || index >= path_.size() + 1 || index == path_.size()) return;
  path_ = path_.mid(0, index);
  refreshTiles();
  crumbBecameCurrent();
}

void DatatreeGraphView::paintTile(QPainter &p, const QRectF &r, const TreemapTile &tile) const {
  const AppTheme &theme = themeOf(this);
  // Filled before any size check, so a tile too small for text still shows its colour.
  p.fillRect(r, tile.color.toQColor());
  const QString family = theme.fontFamily;
  // An unknown change is drawn as 0 and takes the rising colour; the tooltip leaves it out
  // instead.
  const double change = tile.change.value_or(0.0);
  auto pill = [&](const QString &text, double cx, double top, const QFont &font) {
    const QFontMetricsF fm(font);
    const QRectF box(cx - (fm.horizontalAdvance(text) + st_.pillPadding.horizontal()) / 2, top,
                     fm.horizontalAdvance(text) + st_.pillPadding.horizontal(), fm.height() + st_.pillPadding.vertical());
    p.setPen(Qt::NoPen);
    p.setBrush(st_.pillFill.toQColor());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen((change >= 0 ? st_.pillUp : st_.pillDown).toQColor());
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
    return box.height();
  };
  switch (currentLevel()) {
    case TreemapLevel::sector: {
      const SectorTileContent show = sectorTileContent(r.size());
      if (!show.name) return;
      const QFont nameFont = charts::chartFont(family, st_.sectorNameSize, QFont::Bold);
      const QFont valueFont = charts::chartFigureFont(family, st_.sectorValueSize);
      const QFont pillFont = charts::chartFont(family, st_.pillTextSize, QFont::Bold);
      const QRectF inner = r.adjusted(st_.sectorMargin, st_.sectorMargin, -st_.sectorMargin, -st_.sectorMargin);
      const QFontMetricsF nfm(nameFont), vfm(valueFont), pfm(pillFont);
      // Content block: up to two name lines, the money text, the pill.
      const double nameW = nfm.horizontalAdvance(tile.name);
      const int nameLines = nameW > inner.width() ? 2 : 1;
      double h = nameLines * nfm.height();
      if (show.value) h += st_.contentGap + vfm.height();
      if (show.pill) h += st_.contentGap + pfm.height() + st_.pillPadding.vertical();
      // The block shrinks to fit the height but does not grow: 80 high in 40 of space gives 0.5.
      const double scale = std::min(1.0, inner.height() / h);
      p.save();
      p.translate(inner.center());
      p.scale(scale, scale);
      // Dividing by the scale makes up for the painter's shrinking, so at 0.5 a 100 wide tile lays
      // out its text in 200 units and still fills its width.
      const double w = inner.width() / scale;
      // The origin is now the tile's centre, so the block starts half its height above it.
      double y = -h / 2;
      p.setFont(nameFont);
      p.setPen(st_.tileText.toQColor());
      p.drawText(QRectF(-w / 2, y, w, nameLines * nfm.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                 fitTileName(tile.name, nfm, w, nameLines));
      y += nameLines * nfm.height();
      if (show.value) {
        y += st_.contentGap;
        p.setFont(valueFont);
        p.setPen(st_.tileTextMuted.toQColor());
        p.drawText(QRectF(-w / 2, y, w, vfm.height()), Qt::AlignCenter, formatCompactDollars(tile.weight));
        y += vfm.height();
      }
      if (show.pill) {
        y += st_.contentGap;
        pill(formatSignedPercent(change), 0, y, pillFont);
      }
      p.restore();
      break;
    }
    case TreemapLevel::industry: {
      const QFont nameFont = charts::chartFont(family, st_.industryNameSize, QFont::DemiBold);
      const QFont pillFont = charts::chartFont(family, st_.pillTextSize, QFont::Bold);
      const QRectF inner = r.adjusted(st_.industryMargin, st_.industryMargin, -st_.industryMargin, -st_.industryMargin);
      // Stops before the division by the text height and scale below could produce a zero or
      // negative scale.
      if (inner.width() <= 0 || inner.height() <= 0) return;
      const QFontMetricsF nfm(nameFont), pfm(pillFont);
      const double h = nfm.height() + st_.contentGap + pfm.height() + st_.pillPadding.vertical();
      const double scale = std::min(1.0, inner.height() / h);
      p.save();
      p.translate(inner.center());
      p.scale(scale, scale);
      const double w = inner.width() / scale;
      p.setFont(nameFont);
      p.setPen(st_.tileText.toQColor());
      p.drawText(QRectF(-w / 2, -h / 2, w, nfm.height()), Qt::AlignCenter, nfm.elidedText(tile.name, Qt::ElideRight, w));
      pill(formatSignedPercent(change), 0, -h / 2 + nfm.height() + st_.contentGap, pillFont);
      p.restore();
      break;
    }
    case TreemapLevel::company: {
      const QRectF inner = r.adjusted(st_.companyMargin, st_.companyMargin, -st_.companyMargin, -st_.companyMargin);
      if (inner.width() <= 4 || inner.height() <= 4) return;
      const QFont bold = charts::chartFont(family, st_.companyTextSize, QFont::Bold);
      const QFont regular = charts::chartFont(family, st_.companyTextSize);
      const QFontMetricsF bfm(bold), rfm(regular);
      p.save();
      // The money text is not shortened, so the clip cuts off what runs past the tile.
      p.setClipRect(inner);
      p.setPen(st_.tileText.toQColor());
      const QString money = QStringLiteral(" (") + formatCompactDollars(tile.weight) + QStringLiteral(")");
      const QString name = bfm.elidedText(tile.name, Qt::ElideRight, inner.width());
      const double nameW = bfm.horizontalAdvance(name);
      p.setFont(bold);
      p.drawText(QRectF(inner.left(), inner.top(), inner.width(), bfm.height()), Qt::AlignLeft | Qt::AlignTop, name);
      p.setFont(regular);
      // The amount follows the name on the same line. A name that takes the full width leaves it
      // no room, and the lower bound prevents a negative width.
      p.drawText(QRectF(inner.left() + nameW, inner.top(), std::max(0.0, inner.width() - nameW), rfm.height()),
                 Qt::AlignLeft | Qt::AlignTop, money);
      p.setFont(bold);
      p.drawText(QRectF(inner.left(), inner.top() + bfm.height(), inner.width(), bfm.height()), Qt::AlignLeft | Qt::AlignTop,
                 formatSignedPercent(change));
      p.restore();
      break;
    }
  }
}

// Paints all that the cached layer holds. It uses the geometry from the last layoutTiles() call,
// while `size` only centres the message.
void DatatreeGraphView::paintStatic(QPainter &p, QSize size) {
  const AppTheme &theme = themeOf(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  if (empty_) return;
  if (noData_) {
    p.setFont(toQFont(theme.text(st_.breadcrumbRole), theme));
    p.setPen(st_.emptyText.toQColor());
    p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, tr("No data available"));
    return;
  }
  // Breadcrumbs.
  const QStringList labels = breadcrumbLabels();
  const QColor crumbColor = resolveColor(st_.breadcrumbColor, theme).toQColor();
  for (int i = 0; i < labels.size() && std::size_t(i) < crumbRects_.size(); ++i) {
    QFont f = toQFont(theme.text(st_.breadcrumbRole), theme);
    f.setWeight(i == labels.size() - 1 ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(crumbColor);
    const QRectF r = crumbRects_[std::size_t(i)];
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    if (i + 1 < labels.size())
      p.drawText(QRectF(r.right(), r.top(), 40, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromUtf8(kCrumbSeparator));
  }
  // Tiles.
  const std::vector<QRectF> rects = tileRects();
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    // Padding can use up a narrow tile entirely; it is then not painted but can still be clicked.
    if (rects[i].width() <= 0 || rects[i].height() <= 0) continue;
    paintTile(p, rects[i], tiles_[i]);
  }
  if (selected_ >= 0 && std::size_t(selected_) < rects.size()) {
    p.setPen(QPen(st_.selectedOutline.toQColor(), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so an inset of 1 keeps the outline inside the
    // tile.
    p.drawRect(rects[std::size_t(selected_)].adjusted(1, 1, -1, -1));
  }
}

void DatatreeGraphView::paintTooltip(QPainter &p) const {
  if (hovered_ < 0 || std::size_t(hovered_) >= tiles_.size()) return;
  const TreemapTile &t = tiles_[std::size_t(hovered_)];
  QStringList lines{t.name, formatCompactDollars(t.weight)};
  if (currentLevel() == TreemapLevel::company && t.change) lines << formatSignedPercent(*t.change);
  const style::ChartTooltip &tip = style::kChartTooltip;
  style::ChartTooltip st = tip;
  // Changes a copy of the shared tooltip style, so other charts keep their own padding.
  st.padding = style::Insets::all(st_.tooltipMargin);
  const QFont font = charts::chartFont(themeOf(this).fontFamily, tip.textSize);
  const QRectF box = charts::tooltipRect(charts::tooltipSize(lines, font, st), pointer_, QRectF(rect()), tip.offset);
  charts::paintTooltip(p, box, lines, font, st);
}

// Draws straight into the given painter at any size, without the cached layer, and so has to lay
// out for that size first.
void DatatreeGraphView::paintChart(QPainter &p, QSize size) {
  layoutTiles(size);
  paintStatic(p, size);
  paintTooltip(p);
}

void DatatreeGraphView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Selection is part of the key because its outline is in the layer. Hover is not, so moving the
  // pointer redraws only the tooltip over the same image.
  const LayerKey key{generation_, selected_, &themeOf(this)};
  p.drawImage(QPointF(0, 0), layer_.get(key, size(), devicePixelRatioF(), [this](QPainter &lp) { paintStatic(lp, size()); }));
  paintTooltip(p);
}

void DatatreeGraphView::resizeEvent(QResizeEvent *) { layoutTiles(size()); }

void DatatreeGraphView::mousePressEvent(QMouseEvent *e) {
  pressed_ = tileAt(e->position());
  e->accept();
}

void DatatreeGraphView::mouseReleaseEvent(QMouseEvent *e) {
  const QPointF pos = e->position();
  // Crumbs are tested before tiles and react to any button, wherever the press began.
  for (int i = 0; i < int(crumbRects_.size()); ++i) {
    if (crumbRects_[std::size_t(i)].contains(pos)) {
      goToCrumb(i);
      e->accept();
      return;
    }
  }
  const int at = tileAt(pos);
  // Press and release must hit the same tile, so dragging off it cancels the click. The right
  // button selects and the left drills down.
  if (at >= 0 && at == pressed_) {
    if (e->button() == Qt::RightButton) selectTile(at);
    else if (e->button() == Qt::LeftButton) tapTile(at);
  }
  pressed_ = -1;
  e->accept();
}

void DatatreeGraphView::mouseMoveEvent(QMouseEvent *e) {
  pointer_ = e->position();
  const int at = tileAt(pointer_);
  // Over a tile each move repaints, because the tooltip follows the pointer. Off the tiles, only
  // the move that leaves one does.
  if (at != hovered_ || at >= 0) {
    hovered_ = at;
    update();
  }
}

void DatatreeGraphView::leaveEvent(QEvent *) {
  hovered_ = -1;
  update();
}

}  // namespace tarvolo
