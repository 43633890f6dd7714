#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"

#include <QList>
#include <QListWidget>
#include <QStringList>

#include <functional>

namespace tarvolo {

// The companies of a scan, each with where its scan stands: "Waiting",
// "Scanning...", "N trades", "No trades" or, for a company whose data could
// not be loaded, "Option chain not loaded". A tap calls the callback, and so
// do Return, Enter and Space on the company the keyboard is on (highlighted
// as soon as Tab reaches the list).
class ScanCompaniesList : public QListWidget {
  Q_OBJECT
 public:
  struct Data {
    QList<Company> companies;
    QList<Trade> trades;
    QStringList finishedTickers;
    int currentTickerIndex = 0;
    bool scanning = false;
    std::optional<QString> selectedTicker;
    QStringList failedTickers;  // scanned without result: their data could not be loaded
    bool operator==(const Data &) const = default;
  };

  ScanCompaniesList(std::function<void(const Company &)> onTap, QWidget *parent = nullptr);
  void setData(Data data);
  const Data &data() const { return data_; }
  // The status text of one company.
  static QString statusOf(const Data &data, int row);

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void open(int row);

  std::function<void(const Company &)> onTap_;
  Data data_;
  bool built_ = false;
};

}  // namespace tarvolo
