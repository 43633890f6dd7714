/*
 * Makes a list as tall as all its rows together, leaving the scrolling to whatever surrounds it.
 * Model changes and new widths lead to fit, which empties both caches, the single heights in
 * RowHeights and their sum in contentHeight, and then fixes the height anew.
 */
#include "widgets/lists/fitted_record_list_view.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace tarvolo {

// The rows' heights at one width, each measured once until the rows change
// (the list's layout and its fitting ask for every row's height many times).
class FittedRecordListView::RowHeights : public RowPainter {
 public:
  explicit RowHeights(std::unique_ptr<RowPainter> inner) : inner_(std::move(inner)) {}
  // Heights hold for one width, so another width drops them all. -1 marks a row not yet measured:
  // asking for row 3 first makes four entries, of which only the last is filled. An invalid index
  // has row -1 and bypasses the cache.
  int rowHeight(const QModelIndex &index, int width) const override {
    if (width != width_) {
      heights_.clear();
      width_ = width;
    }
    if (index.row() < 0) return inner_->rowHeight(index, width);
    const std::size_t row = std::size_t(index.row());
    if (row >= heights_.size()) heights_.resize(row + 1, -1);
    if (heights_[row] < 0) heights_[row] = inner_->rowHeight(index, width);
    return heights_[row];
  }
  void paintRow(QPainter &p, const RowPaint &row) const override { inner_->paintRow(p, row); }
  std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const override {
    return inner_->hitAreas(index, rect);
  }
  void clear() {
    heights_.clear();
    width_ = -1;
  }

 private:
  std::unique_ptr<RowPainter> inner_;
  mutable std::vector<int> heights_;
  mutable int width_ = -1;
};

FittedRecordListView::FittedRecordListView(std::unique_ptr<RowPainter> painter, QWidget *parent)
    : FittedRecordListView(new RowHeights(std::move(painter)), parent) {}

// The base class takes ownership of the painter; heights_ is a plain pointer to the same object,
// kept so that fit can clear it.
FittedRecordListView::FittedRecordListView(RowHeights *heights, QWidget *parent)
    : RecordListView(std::unique_ptr<RowPainter>(heights), parent), heights_(heights) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
}

void FittedRecordListView::setModel(QAbstractItemModel *model) {
  RecordListView::setModel(model);
  if (model) {
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { fit(); });
  }
  fit();
}

int FittedRecordListView::contentHeight() const {
  const QAbstractItemModel *m = model();
  if (!m) return 0;
  // Before the viewport has a width, 600 stands in; the first resize to another width measures
  // again.
  const int width = viewport()->width() > 0 ? viewport()->width() : 600;
  if (width == summedWidth_) return summedHeight_;
  long long total = 0;
  for (int row = 0; row < m->rowCount(); ++row) total += rowDelegate()->painter().rowHeight(m->index(row, 0), width);
  summedWidth_ = width;
  // Summed in 64 bits and capped below Qt's largest widget size, 16777215.
  summedHeight_ = int(std::min<long long>(total, 16'000'000));
  return summedHeight_;
}

QSize FittedRecordListView::sizeHint() const { return QSize(400, contentHeight()); }
QSize FittedRecordListView::minimumSizeHint() const { return QSize(0, contentHeight()); }

void FittedRecordListView::fit() {
  summedWidth_ = -1;  // the rows or the width changed
  heights_->clear();
  // Recorded before setFixedHeight, which can cause a resize event: with the width unchanged,
  // resizeEvent then does not call fit again.
  fittedWidth_ = viewport()->width();
  const int h = contentHeight();
  if (height() != h) setFixedHeight(h);
  updateGeometry();
  doItemsLayout();
}

void FittedRecordListView::resizeEvent(QResizeEvent *event) {
  RecordListView::resizeEvent(event);
  if (event->size().width() != event->oldSize().width() || viewport()->width() != fittedWidth_) fit();
}

// An ignored wheel event goes on to the parent, so the page scrolls under the pointer.
void FittedRecordListView::wheelEvent(QWheelEvent *event) { event->ignore(); }

}  // namespace tarvolo
