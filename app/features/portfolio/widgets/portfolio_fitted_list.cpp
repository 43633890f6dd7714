/*
 * Makes a record list as high as all its rows together, so that it never scrolls itself and the
 * area around it does. Model signals and width changes lead to fit(), which sums the row heights
 * anew and fixes the widget's height to the sum. contentHeight() remembers that sum for one width,
 * which keeps repeated size hints cheap but means that fit() must discard it first.
 */
#include "features/portfolio/widgets/portfolio_fitted_list.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace tarvolo {

PortfolioFittedList::PortfolioFittedList(std::unique_ptr<RowPainter> painter, QWidget *parent)
    : RecordListView(std::move(painter), parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
}

void PortfolioFittedList::setModel(QAbstractItemModel *model) {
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

int PortfolioFittedList::contentHeight() const {
  const QAbstractItemModel *m = model();
  if (!m) return 0;
  // Before the first layout the viewport may have no width; row heights are then summed for 600.
  const int width = viewport()->width() > 0 ? viewport()->width() : 600;
  if (width == summedWidth_) return summedHeight_;
  long long total = 0;
  for (int row = 0; row < m->rowCount(); ++row) total += rowDelegate()->painter().rowHeight(m->index(row, 0), width);
  summedWidth_ = width;
  // Keeps the sum within int and below Qt's widget size limit: 200,000 rows of 146 make 29,200,000
  // and are cut to 16,000,000.
  summedHeight_ = int(std::min<long long>(total, 16'000'000));
  return summedHeight_;
}

QSize PortfolioFittedList::sizeHint() const { return QSize(400, contentHeight()); }
QSize PortfolioFittedList::minimumSizeHint() const { return QSize(0, contentHeight()); }

void PortfolioFittedList::fit() {
  summedWidth_ = -1;  // the rows or the width changed
  fittedWidth_ = viewport()->width();
  const int h = contentHeight();
  if (height() != h) setFixedHeight(h);
  updateGeometry();
  doItemsLayout();
}

void PortfolioFittedList::resizeEvent(QResizeEvent *event) {
  RecordListView::resizeEvent(event);
  // fit() causes a resize itself by fixing the height; as only widths are compared, that one does
  // not start another round.
  if (event->size().width() != event->oldSize().width() || viewport()->width() != fittedWidth_) fit();
}

// An ignored wheel event passes to the parent, so the surrounding page scrolls.
void PortfolioFittedList::wheelEvent(QWheelEvent *event) { event->ignore(); }

}  // namespace tarvolo
