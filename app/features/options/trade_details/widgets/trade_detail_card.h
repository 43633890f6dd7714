#pragma once

#include "features/options/trade_details/widgets/trade_detail_rows.h"

#include <QFrame>

#include <vector>

namespace tarvolo {

// A panel with curved corners and a thin border listing rows: the title and
// ": " on the left, the value right-aligned in bold, a muted subtitle below,
// a thin separator between rows. Coloured rows take their tone's colour.
class TradeDetailCard : public QFrame {
  Q_OBJECT
 public:
  explicit TradeDetailCard(const std::vector<DetailRow> &rows, QWidget *parent = nullptr);

  const std::vector<DetailRow> &rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::vector<DetailRow> rows_;
};

}  // namespace tarvolo
