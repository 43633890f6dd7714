#pragma once

#include "models/actors/insider_trading_model.h"

#include <QWidget>

#include <functional>

namespace tarvolo {

// One insider trade as a card: who, title and report date at the left; the
// BUY or SELL badge, the share count and the money value at the right. With
// a tap action the card is a button.
class InsiderTradeRow : public QWidget {
  Q_OBJECT
 public:
  // `currency`: the code of the company's currency, which the trade's value is in.
  InsiderTradeRow(InsiderTrading trade, std::function<void()> onTap = {}, QWidget *parent = nullptr,
                  const QString &currency = QStringLiteral("USD"));
  const InsiderTrading &trade() const { return trade_; }
  bool isTappable() const { return static_cast<bool>(onTap_); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  InsiderTrading trade_;
  std::function<void()> onTap_;
};

}  // namespace tarvolo
