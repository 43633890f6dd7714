#pragma once

#include "models/actors/congressional_trading_model.h"

#include <QWidget>

#include <functional>

namespace tarvolo {

// One congressional trade as a card: the member, chamber and party at the
// left; the kind badge, the amount and the trade and disclosure dates at the
// right. With a tap action the card is a button.
class CongressionalTradeRow : public QWidget {
  Q_OBJECT
 public:
  CongressionalTradeRow(CongressionalTrading trade, std::function<void()> onTap = {}, QWidget *parent = nullptr);
  const CongressionalTrading &trade() const { return trade_; }
  bool isTappable() const { return static_cast<bool>(onTap_); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  CongressionalTrading trade_;
  std::function<void()> onTap_;
};

}  // namespace tarvolo
