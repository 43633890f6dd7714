#pragma once

#include "app_services/trading/trading_cubit.h"
#include "models/trade/trade_log_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace tarvolo {

class PageFrame;
class StartStockTradeDialogV2;
class TradesLog;

// The user's journal of stock trades ("/trade-log"): the entries as the
// backend orders them, an add button opening the stock-trade dialog and a
// tap opening an entry. The screen owns its TradingCubit and loads at once;
// it reloads after a created entry and on every return from an entry.
class TradeLogScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TradeLogScreen(bool canGoBack, QWidget *parent = nullptr, std::unique_ptr<TradingCubit> cubit = {});
  ~TradeLogScreen() override;

  TradingCubit &cubit() const { return *cubit_; }
  TradesLog *list() const { return list_; }
  QToolButton *addButton() const { return add_; }
  PageFrame *frame() const { return frame_; }
  // The commission text kept between openings of the dialog.
  const std::shared_ptr<QString> &commission() const { return commission_; }

  StartStockTradeDialogV2 *openAddDialog();

 private:
  void render();
  QCoro::Task<> onTradeLogTapped(TradeLog entry);

  std::unique_ptr<TradingCubit> cubit_;
  PageFrame *frame_ = nullptr;
  TradesLog *list_ = nullptr;
  QLabel *noTrades_ = nullptr;
  QToolButton *add_ = nullptr;
  std::shared_ptr<QString> commission_ = std::make_shared<QString>();
};

}  // namespace tarvolo
