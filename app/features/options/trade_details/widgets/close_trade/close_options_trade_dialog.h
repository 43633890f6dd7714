#pragma once

#include "models/trade/trade_model.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/inputs/money_field.h"  // isMoneyText, parseMoneyText: the fields' rule

#include <QDate>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvolo {

class CloseOptionsTradeCubit;
class DialogTextButton;
class ProgressSpinner;

// Closes an open trade of the user's trade log: exit price, commission,
// reason, date and notes, the estimated P&L and the close itself, which goes
// through the app-wide trading holder. The dialog owns its holder and closes
// once the trading holder reports the trade closed.
class CloseOptionsTradeDialog : public DialogLayer {
  Q_OBJECT
 public:
  CloseOptionsTradeDialog(std::unique_ptr<CloseOptionsTradeCubit> cubit, QWidget *context);
  ~CloseOptionsTradeDialog() override;

  // Opens the dialog for `trade` over `context` with a holder made for it and
  // the trading holder provided above `context` (none when there is none).
  static CloseOptionsTradeDialog *open(const Trade &trade, QWidget *context);

  CloseOptionsTradeCubit &cubit() const { return *cubit_; }
  QLineEdit *exitPriceField() const { return exitPrice_; }
  QLineEdit *commissionField() const { return commission_; }
  QComboBox *reasonBox() const { return reason_; }
  QPushButton *exitDateButton() const { return exitDate_; }
  QPlainTextEdit *notesField() const { return notes_; }
  QFrame *pnlBox() const { return pnlBox_; }
  QLabel *netPnlLabel() const { return net_; }
  QAbstractButton *closeButton() const { return close_; }
  QAbstractButton *cancelButton() const { return cancel_; }
  // The days the exit date picker offers: from the entry date to today.
  QDate firstPickableDay() const;
  QDate lastPickableDay() const;

  // The texts of the P&L rows for a net figure and its percent.
  static QString netPnlText(double netPnl, double netPnlPercent);
  static QString grossPnlText(double grossPnl, double netPnl);

 private:
  void render();
  void onTradingState();
  void pickExitDate();

  std::unique_ptr<CloseOptionsTradeCubit> cubit_;
  QLineEdit *exitPrice_ = nullptr;
  QLineEdit *commission_ = nullptr;
  QComboBox *reason_ = nullptr;
  QPushButton *exitDate_ = nullptr;
  QPlainTextEdit *notes_ = nullptr;
  QFrame *pnlBox_ = nullptr;
  QLabel *gross_ = nullptr;
  QLabel *totalCommission_ = nullptr;
  QLabel *net_ = nullptr;
  DialogTextButton *cancel_ = nullptr;
  DialogTextButton *close_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  int lastIndex_ = -1;
};

}  // namespace tarvolo
