#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

namespace tarvolo {

// The insider and congressional trade rows painted in a list view, from the
// same texts and frame as the row widgets: 16 either side, 6 above and below.
class InsiderTradeRowPainter : public RowPainter {
 public:
  explicit InsiderTradeRowPainter(const RecordListModel<InsiderTrading> *model) : model_(model) {}
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<InsiderTrading> *model_;
};

class CongressionalTradeRowPainter : public RowPainter {
 public:
  explicit CongressionalTradeRowPainter(const RecordListModel<CongressionalTrading> *model) : model_(model) {}
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<CongressionalTrading> *model_;
};

}  // namespace tarvolo
