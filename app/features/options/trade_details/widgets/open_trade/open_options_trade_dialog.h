#pragma once

#include "models/trade/trade_model.h"
#include "widgets/dialogs/dialog_layer.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tarvolo {

class DialogTextButton;
class OpenOptionsTradeCubit;
class ProgressSpinner;
class TradingCubit;

// Opens a found trade as one of the user's own: the fill price, contracts,
// commission and notes, written to the trade log. Titled like the close
// dialog: "Open <ticker> Trade" over the trade's type label.
class OpenOptionsTradeDialog : public DialogLayer {
  Q_OBJECT
 public:
  OpenOptionsTradeDialog(std::unique_ptr<OpenOptionsTradeCubit> cubit, QWidget *context,
                         std::unique_ptr<TradingCubit> ownTrading = nullptr);
  ~OpenOptionsTradeDialog() override;

  // Opens the dialog over `context` with a new holder for `trade`, on the
  // trading holder provided above `context` (or one of the dialog's own).
  static OpenOptionsTradeDialog *open(const Trade &trade, QWidget *context);

  // The amount fields take at most this many digits before the point.
  static constexpr int kMaxWholeDigits = 7;
  // The line shown when a field refuses what was typed or pasted.
  static QString refusedInputText();

  OpenOptionsTradeCubit &cubit() const { return *cubit_; }
  QLabel *titleLabel() const { return title_; }
  QLineEdit *entryPriceField() const { return price_; }
  QLineEdit *commissionField() const { return commission_; }
  QLabel *refusedInputLabel() const { return refused_; }
  QAbstractButton *openButton() const { return open_; }

 private:
  void render();

  std::unique_ptr<TradingCubit> ownTrading_;
  std::unique_ptr<OpenOptionsTradeCubit> cubit_;
  QLabel *title_ = nullptr;
  QLineEdit *price_ = nullptr;
  QSpinBox *quantity_ = nullptr;
  QLineEdit *commission_ = nullptr;
  QPlainTextEdit *notes_ = nullptr;
  QLabel *refused_ = nullptr;
  DialogTextButton *cancel_ = nullptr;
  DialogTextButton *open_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  int lastIndex_ = -1;
};

}  // namespace tarvolo
