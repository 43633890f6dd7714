#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolo {

class ActiveSearchCubit;

// The summary under a finished search of several companies: "Found N
// trades", "Go to Trades tab to see them" and "Open Trades Tab". Made with
// its own holder, completed at once with the trades and companies it was
// built with; later changes of the owner's lists do not reach it.
class ActiveSearchWidget : public QWidget {
  Q_OBJECT
 public:
  ActiveSearchWidget(const QList<Company> &companies, QList<Trade> trades, std::function<void()> onOpenTradesTab,
                     QWidget *parent = nullptr);
  ~ActiveSearchWidget() override;

  ActiveSearchCubit *cubit() const { return cubit_; }
  QLabel *foundLabel() const { return found_; }
  QPushButton *openButton() const { return open_; }

 private:
  void render();

  ActiveSearchCubit *cubit_ = nullptr;
  std::function<void()> onOpenTradesTab_;
  QWidget *content_ = nullptr;
  QLabel *found_ = nullptr;
  QPushButton *open_ = nullptr;
};

}  // namespace tarvolo
