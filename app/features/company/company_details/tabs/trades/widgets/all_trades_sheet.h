#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

namespace tarvolo {

class RecordListView;

// The modal sheet with all trades of one side, as they stood when it opened:
// a title, a close cross and the trade rows in a painted list (one view for
// any number of trades; only the rows on screen are painted). A click or
// Enter on a row closes the sheet and opens that trade's actor.
class AllTradesSheet : public QDialog {
  Q_OBJECT
 public:
  // `currency`: the code of the company's currency, which the trades' values are in.
  AllTradesSheet(const std::vector<InsiderTrading> &trades, std::function<void(const InsiderTrading &)> onTap,
                 QWidget *parent, const QString &currency = QStringLiteral("USD"));
  AllTradesSheet(const std::vector<CongressionalTrading> &trades, std::function<void(const CongressionalTrading &)> onTap,
                 QWidget *parent);
  int rowCount() const;
  RecordListView *list() const { return list_; }

 private:
  void frame(const QString &title);
  template <class T, class Painter>
  void fill(const std::vector<T> &trades, std::function<void(const T &)> onTap, const QString &currency);

  RecordListView *list_ = nullptr;
};

}  // namespace tarvolo
