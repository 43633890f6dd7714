#include "widgets/layout/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarvolo {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_.at(index) : nullptr; }

QLayoutItem *FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // The widest single item: anything narrower could not show it.
  QSize size;
  for (const QLayoutItem *item : items_) {
    if (item->isEmpty()) continue;
    size = size.expandedTo(item->minimumSize());
  }
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // All items on one row.
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem *item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += hint.width() + (shown++ > 0 ? horizontal_ : 0);
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::rowCount(int width) const {
  int rows = 0;
  arrange(QRect(0, 0, width, 0), false, &rows);
  return rows;
}

int FlowLayout::arrange(const QRect &rect, bool apply, int *rows) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.marginsRemoved(m);
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  int rowsUsed = 0;
  for (QLayoutItem *item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    const int width = std::min(hint.width(), std::max(area.width(), 1));
    // A new row when this item would pass the right edge (never for the
    // first item of a row, however wide it is).
    if (rowsUsed == 0) {
      rowsUsed = 1;
    } else if (x + width > area.right() + 1 && x > area.x()) {
      x = area.x();
      y += rowHeight + vertical_;
      rowHeight = 0;
      ++rowsUsed;
    }
    // Items whose height follows their width (wrapped text) get the height
    // for the width they are given, not the height of their preferred width.
    const int height = item->hasHeightForWidth() ? std::max(item->heightForWidth(width), item->minimumSize().height()) : hint.height();
    if (apply) item->setGeometry(QRect(QPoint(x, y), QSize(width, height)));
    x += width + horizontal_;
    rowHeight = std::max(rowHeight, height);
  }
  if (rows) *rows = rowsUsed;
  if (rowsUsed == 0) return m.top() + m.bottom();
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace tarvolo
