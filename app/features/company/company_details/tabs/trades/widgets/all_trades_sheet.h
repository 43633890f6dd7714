#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace tarvolo {

// The modal sheet with all trades of one side, as they stood when it opened:
// a title, a close cross and the trade rows in a scrolling list.
class AllTradesSheet : public QDialog {
  Q_OBJECT
 public:
  AllTradesSheet(std::vector<InsiderTrading> trades, std::function<void(const InsiderTrading &)> onTap, QWidget *parent);
  AllTradesSheet(std::vector<CongressionalTrading> trades, std::function<void(const CongressionalTrading &)> onTap,
                 QWidget *parent);
  int rowCount() const { return rows_; }

 private:
  QWidget *frame(const QString &title);
  int rows_ = 0;
};

}  // namespace tarvolo
