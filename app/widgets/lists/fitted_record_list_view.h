#pragma once

#include "widgets/lists/record_list_view.h"

namespace tarvolo {

// A painted list inside a scrolling page: as tall as all its rows, with no
// scrolling of its own, so the page scrolls it; Qt still paints only the rows
// in the page's view.
//
//   auto *list = new FittedRecordListView(std::make_unique<HoldingRowPainter>(&model), page);
//   list->setModel(&model);
//   pageColumn->addWidget(list);   // grows and shrinks with the model's rows
class FittedRecordListView : public RecordListView {
  Q_OBJECT
 public:
  explicit FittedRecordListView(std::unique_ptr<RowPainter> painter, QWidget *parent = nullptr);
  void setModel(QAbstractItemModel *model) override;
  // The height of every row at the current width (summed once per width and
  // model change: the layout asks for it many times).
  int contentHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

 private:
  class RowHeights;
  FittedRecordListView(RowHeights *heights, QWidget *parent);
  void fit();
  RowHeights *heights_ = nullptr;  // owned by the list view, as its painter
  int fittedWidth_ = -1;
  mutable int summedWidth_ = -1;  // the width `summedHeight_` holds for; -1: none
  mutable int summedHeight_ = 0;
};

}  // namespace tarvolo
