#pragma once

#include "app_services/trading/trading_cubit.h"
#include "features/trading/stock_trade/blocs/stock_trade_dialog_cubit.h"
#include "widgets/dialogs/dialog_layer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tarvolo {

class DialogTextButton;
class MoneyField;
class ProgressSpinner;
class TextBox;
class TickerAutocompleteField;
class TickerSearchService;

// "Add Stock Trade": records one stock purchase or sale in the trade log
// through a TradingCubit of its own. The commission text belongs to the
// caller, which keeps it between openings. While the request runs the dialog
// cannot be dismissed (no Escape, no click beside it) and a second
// "Add Trade" starts nothing, so no entry is stored unseen or twice.
class StartStockTradeDialogV2 : public DialogLayer {
  Q_OBJECT
 public:
  struct Options {
    std::shared_ptr<QString> commission;  // the caller's; "0" when empty
    std::function<void()> onTradeAdded;
    std::optional<QString> ticker;
    double currentPrice = 0;  // 0: none
  };
  StartStockTradeDialogV2(QWidget *context, Options options, std::unique_ptr<TradingCubit> trading = {},
                          std::unique_ptr<StockTradeDialogCubit> dialog = {});
  ~StartStockTradeDialogV2() override;

  static constexpr const char kMissingFields[] = "Please fill in all required fields";
  static constexpr const char kCreated[] = "Trade log entry created successfully";

  // The side's net: total + commission for a buy, total - commission for a sell.
  struct Summary {
    double total = 0;
    double commission = 0;
    double net = 0;
  };
  // None while quantity < 1 or price <= 0.
  std::optional<Summary> summary() const;

  TradingCubit &trading() const { return *trading_; }
  StockTradeDialogCubit &dialogState() const { return *dialog_; }
  QLineEdit *tickerField() const;
  QLineEdit *quantityField() const { return quantity_; }
  MoneyField *priceField() const { return price_; }
  MoneyField *commissionField() const { return commissionField_; }
  QLineEdit *dateField() const { return date_; }
  TextBox *notesField() const { return notes_; }
  QRadioButton *buyChoice() const { return buy_; }
  QRadioButton *sellChoice() const { return sell_; }
  QAbstractButton *addButton() const;
  QAbstractButton *cancelButton() const;
  QWidget *summaryBox() const { return summaryBox_; }
  QLabel *netLabel() const { return net_; }
  QLabel *totalLabel() const { return total_; }
  QLabel *commissionLabel() const { return commissionValue_; }

  void handleAddTrade();
  void pickExecutionDate();

 public Q_SLOTS:
  void reject() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void render();
  void onTrading();
  bool busy() const;

  Options options_;
  std::unique_ptr<TradingCubit> trading_;
  std::unique_ptr<StockTradeDialogCubit> dialog_;
  std::unique_ptr<TickerSearchService> search_;
  TickerAutocompleteField *ticker_ = nullptr;
  QRadioButton *buy_ = nullptr;
  QRadioButton *sell_ = nullptr;
  QLineEdit *quantity_ = nullptr;
  MoneyField *price_ = nullptr;
  MoneyField *commissionField_ = nullptr;
  QLineEdit *date_ = nullptr;
  TextBox *notes_ = nullptr;
  QWidget *summaryBox_ = nullptr;
  QLabel *total_ = nullptr;
  QLabel *commissionRow_ = nullptr;
  QLabel *commissionValue_ = nullptr;
  QLabel *net_ = nullptr;
  DialogTextButton *cancel_ = nullptr;
  DialogTextButton *add_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  bool done_ = false;
};

// Opens the dialog over the window of `context`; it deletes itself when closed.
StartStockTradeDialogV2 *showStartStockTradeDialog(QWidget *context, std::shared_ptr<QString> commission,
                                                   std::function<void()> onTradeAdded, std::optional<QString> ticker,
                                                   double currentPrice);

}  // namespace tarvolo
