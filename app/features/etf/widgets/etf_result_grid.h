#pragma once

#include "features/etf/models/etf_explorer_rules.h"
#include "models/etf/etf_summary_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

namespace tarvolo {

// The explorer's results. A list that continues the one shown (a further
// page) inserts only the new rows; any other list resets the model.
class EtfResultGridModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void setResults(const QList<EtfSummary> &results);
  const QList<EtfSummary> &results() const { return results_; }
  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(results_.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  const EtfSummary *summaryAt(int row) const { return row >= 0 && row < results_.size() ? &results_[row] : nullptr; }
  int resets() const { return resets_; }

 private:
  QList<EtfSummary> results_;
  int resets_ = 0;
};

// Paints one EtfExplorerResultCard into its grid cell.
class EtfResultCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setTileSize(QSize size, int cell) {
    tile_ = size;
    cell_ = cell;
  }
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return tile_; }
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  static void paintCard(QPainter &p, const QRectF &rect, const EtfSummary &summary, const QWidget *context, bool hovered);
  long long painted() const { return painted_; }

 private:
  QSize tile_{360, 396};
  int cell_ = 376;
  mutable long long painted_ = 0;
};

// The result grid: painted cards in columns by the available width (the
// list is as high as its rows; the page around it scrolls). Only cards on
// screen are painted.
class EtfResultGrid : public QListView {
  Q_OBJECT
 public:
  explicit EtfResultGrid(QWidget *parent = nullptr);
  EtfResultGridModel *gridModel() const { return model_; }
  EtfResultCardDelegate *cardDelegate() const { return delegate_; }
  void setResults(const QList<EtfSummary> &results);
  etf::GridLayout layoutNow() const { return layout_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 Q_SIGNALS:
  void resultOpened(int row);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void relayout(int width);

  EtfResultGridModel *model_;
  EtfResultCardDelegate *delegate_;
  etf::GridLayout layout_;
};

}  // namespace tarvolo
