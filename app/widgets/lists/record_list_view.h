#pragma once

// A painted list: a QListView over a RecordListModel whose rows a RowPainter
// draws. Only rows on screen are painted and nothing is built per record.
// The view tracks the hovered row and the hit area under the cursor (a
// star, a chevron, a link), moves the focus with the arrow keys and turns a
// click or Enter into `rowActivated`, a click on an area into
// `areaActivated`.
//
//   class TradeRowPainter : public RowPainter {
//     int rowHeight(const QModelIndex &, int) const override { return 72; }
//     void paintRow(QPainter &p, const RowPaint &row) const override { ... }
//     std::vector<HitArea> hitAreas(const QModelIndex &, const QRectF &r) const override {
//       return {{"star", QRectF(r.right() - 40, r.top() + 16, 24, 24)}};
//     }
//   };
//   auto *view = new RecordListView(std::make_unique<TradeRowPainter>(), parent);
//   view->setModel(&model);
//   connect(view, &RecordListView::areaActivated, this, [&](int row, const QString &area) { ... });

#include <QListView>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

namespace tarvolo {

// A tappable part of a row, in the view's coordinates of that row.
struct HitArea {
  QString name;
  QRectF rect;
};

// What a painter gets for one row.
struct RowPaint {
  QModelIndex index;
  QRectF rect;            // the row's rectangle
  bool hovered = false;
  bool selected = false;
  bool focused = false;   // the keyboard focus is on this row
  QString hoveredArea;    // the hit area under the cursor, if any
  const QWidget *context = nullptr;  // for the theme
};

class RowPainter {
 public:
  virtual ~RowPainter() = default;
  virtual int rowHeight(const QModelIndex &index, int width) const = 0;
  virtual void paintRow(QPainter &p, const RowPaint &row) const = 0;
  virtual std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const { return {}; }
};

// Adapts a RowPainter to Qt's item delegate.
class RowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  RowDelegate(std::unique_ptr<RowPainter> painter, QObject *parent = nullptr);
  ~RowDelegate() override;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  RowPainter &painter() const { return *painter_; }
  void setHover(const QModelIndex &index, const QString &area);
  // How many rows were painted (what tests and benchmarks count).
  long long paintedRows() const { return painted_; }

 private:
  std::unique_ptr<RowPainter> painter_;
  QPersistentModelIndex hovered_;
  QString hoveredArea_;
  mutable long long painted_ = 0;
};

class RecordListView : public QListView {
  Q_OBJECT
 public:
  explicit RecordListView(std::unique_ptr<RowPainter> painter, QWidget *parent = nullptr);

  RowDelegate *rowDelegate() const { return delegate_; }
  // The hit area at a point of the viewport, if any.
  QString areaAt(const QPoint &viewportPoint) const;

 Q_SIGNALS:
  void rowActivated(int row);
  void areaActivated(int row, const QString &area);

 protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void updateHover(const QPoint &viewportPoint);

  RowDelegate *delegate_ = nullptr;
  QPersistentModelIndex pressed_;
  QString pressedArea_;
  QPersistentModelIndex currentHover_;
};

}  // namespace tarvolo
