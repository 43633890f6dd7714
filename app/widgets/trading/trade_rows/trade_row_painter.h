#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QString>

#include <utility>

namespace tarvolo {

// How a list's trade rows look around their texts.
struct TradeRowLook {
  // The code of the currency an insider trade's value is in (the company's).
  QString currency = QStringLiteral("USD");
  // The rows open something: the card lights up under the pointer and the
  // row with the keyboard's focus is outlined.
  bool tappable = false;
  double side = 16;    // from the list's edges to the card
  double around = 6;   // above and below the card
};

// The insider and congressional trade rows painted in a list view, from the
// same texts and frame as the row widgets.
class InsiderTradeRowPainter : public RowPainter {
 public:
  explicit InsiderTradeRowPainter(const RecordListModel<InsiderTrading> *model, TradeRowLook look = {})
      : model_(model), look_(std::move(look)) {}
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<InsiderTrading> *model_;
  TradeRowLook look_;
};

class CongressionalTradeRowPainter : public RowPainter {
 public:
  explicit CongressionalTradeRowPainter(const RecordListModel<CongressionalTrading> *model, TradeRowLook look = {})
      : model_(model), look_(std::move(look)) {}
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  const RecordListModel<CongressionalTrading> *model_;
  TradeRowLook look_;
};

}  // namespace tarvolo
