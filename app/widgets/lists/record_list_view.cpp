/*
 * Connects a row painter to a Qt list view and turns mouse and key input into row or area
 * activations. The view finds the row and hit area under the cursor, hands them to the delegate
 * and asks for repaints; the delegate then packs them with Qt's selection and focus flags for the
 * painter. Hover is held twice, in the delegate for painting and in currentHover_ for knowing
 * which row to repaint, so both must change together.
 */
#include "widgets/lists/record_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvolo {

RowDelegate::RowDelegate(std::unique_ptr<RowPainter> painter, QObject *parent)
    : QStyledItemDelegate(parent), painter_(std::move(painter)) {}

RowDelegate::~RowDelegate() = default;

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  ++painted_;
  RowPaint row;
  row.index = index;
  row.rect = QRectF(option.rect);
  row.hovered = index == hovered_;
  row.selected = option.state.testFlag(QStyle::State_Selected);
  row.focused = option.state.testFlag(QStyle::State_HasFocus);
  row.hoveredArea = row.hovered ? hoveredArea_ : QString();
  row.context = option.widget;
  // Qt uses one painter for many rows, so a pen, font or clip set for this row must not reach the
  // next.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter_->paintRow(*painter, row);
  painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  return QSize(option.rect.width(), painter_->rowHeight(index, option.rect.width()));
}

void RowDelegate::setHover(const QModelIndex &index, const QString &area) {
  hovered_ = index;
  hoveredArea_ = area;
}

RecordListView::RecordListView(std::unique_ptr<RowPainter> painter, QWidget *parent) : QListView(parent) {
  delegate_ = new RowDelegate(std::move(painter), this);
  setItemDelegate(delegate_);
  // Without tracking, Qt sends move events only while a button is held, and hover would not follow
  // the cursor.
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_Hover, true);
}

QString RecordListView::areaAt(const QPoint &viewportPoint) const {
  const QModelIndex index = indexAt(viewportPoint);
  if (!index.isValid()) return {};
  // Painters get the row's rectangle in viewport coordinates, so the areas compare directly with
  // the point; where areas overlap, the first listed wins.
  for (const HitArea &area : delegate_->painter().hitAreas(index, QRectF(visualRect(index))))
    if (area.rect.contains(viewportPoint)) return area.name;
  return {};
}

void RecordListView::updateHover(const QPoint &viewportPoint) {
  const QModelIndex index = indexAt(viewportPoint);
  const QString area = areaAt(viewportPoint);
  const QModelIndex before = currentHover_;
  delegate_->setHover(index, area);
  setCursor(area.isEmpty() ? (index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor) : Qt::PointingHandCursor);
  // Both rows are repainted even when they are the same one, as the cursor may have moved between
  // two areas of it.
  if (before.isValid()) viewport()->update(visualRect(before));
  if (index.isValid()) viewport()->update(visualRect(index));
  currentHover_ = index;
}

void RecordListView::mouseMoveEvent(QMouseEvent *event) {
  QListView::mouseMoveEvent(event);
  updateHover(event->position().toPoint());
}

void RecordListView::mousePressEvent(QMouseEvent *event) {
  QListView::mousePressEvent(event);
  pressed_ = indexAt(event->position().toPoint());
  pressedArea_ = areaAt(event->position().toPoint());
}

void RecordListView::mouseReleaseEvent(QMouseEvent *event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  const QString area = areaAt(event->position().toPoint());
  // A click counts only if press and release hit the same row and area: pressing "star" and
  // releasing elsewhere in the row does nothing. A model reset in between invalidates pressed_,
  // which also cancels the click.
  if (!index.isValid() || index != pressed_ || area != pressedArea_) return;
  // Cleared before the signal, so one press activates at most once.
  pressed_ = QPersistentModelIndex();
  if (!area.isEmpty()) Q_EMIT areaActivated(index.row(), area);
  else Q_EMIT rowActivated(index.row());
}

void RecordListView::leaveEvent(QEvent *event) {
  QListView::leaveEvent(event);
  // Needs currentHover_ for the rectangle, so it comes before the clearing; update() only queues
  // the paint, which then finds no hover.
  if (currentHover_.isValid()) viewport()->update(visualRect(currentHover_));
  delegate_->setHover({}, {});
  currentHover_ = QPersistentModelIndex();
}

void RecordListView::keyPressEvent(QKeyEvent *event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    Q_EMIT rowActivated(currentIndex().row());
    return;
  }
  QListView::keyPressEvent(event);
}

void RecordListView::resizeEvent(QResizeEvent *event) {
  QListView::resizeEvent(event);
  // Row heights may follow the width.
  scheduleDelayedItemsLayout();
}

}  // namespace tarvolo
