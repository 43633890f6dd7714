#pragma once

#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "style/color.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolo {

class CompanyTradesCubitV2;

// The sections of the Trades tab, each built from the state alone. The tab
// rebuilds a section when its part of the state changed.
namespace trades_sections {

enum class Side { insider, congressional };

// What a section needs besides the state: the holder (for the range
// switches and the derived figures), the amount format and the navigation.
struct Context {
  CompanyTradesCubitV2 *cubit = nullptr;
  QString currency;
  std::function<QString(double)> formatAmount;
  std::function<void(const InsiderTrading &)> openInsider;
  std::function<void(const CongressionalTrading &)> openCongress;
  std::function<void(const MajorShareholder &)> openShareholder;
  std::function<void(Side)> openAllTrades;
  // Loads the tab's failed sections again.
  std::function<void()> retry;
};

QWidget *summary(const CompanyTradesState &state, Side side, const Context &context, QWidget *parent);

QWidget *dominance(const CompanyTradesState &state, Side side, const Context &context, QWidget *parent);

QWidget *trend(const CompanyTradesState &state, Side side, QWidget *parent);

QWidget *insiderActivity(const CompanyTradesState &state, const Context &context, QWidget *parent);

QWidget *congressionalActivity(const CompanyTradesState &state, const Context &context, QWidget *parent);

QWidget *shareholders(const CompanyTradesState &state, const Context &context, QWidget *parent);

bool showsInstitutions(const CompanyTradesState &state);
QWidget *institutions(const CompanyTradesState &state, const Context &context, QWidget *parent);

}  // namespace trades_sections

// The three figures of a summary card: side by side from an inner width of
// 400, else as rows.
class TradeFiguresRow : public QWidget {
  Q_OBJECT
 public:
  struct Figure {
    QString label;
    QString value;
    style::Argb color;
  };
  TradeFiguresRow(std::vector<Figure> figures, QWidget *parent = nullptr);
  bool isWide() const { return wide_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void build(bool wide);
  std::vector<Figure> figures_;
  bool wide_ = false;
  bool built_ = false;
};

}  // namespace tarvolo
