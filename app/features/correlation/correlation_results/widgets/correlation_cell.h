#pragma once

#include "features/correlation/correlation_results/blocs/correlation_cell_cubit.h"
#include "widgets/lists/record_list_model.h"

#include <QWidget>

#include <map>
#include <memory>

namespace tarvolo {

class CandlestickEngineView;
class RecordListView;

// One match shown by a row of the list.
struct CorrelationCellRecord {
  QString ticker;  // the analysed company's
  Correlation correlation;
  bool operator==(const CorrelationCellRecord &) const = default;
};

// The words of a row, as it shows them.
struct CorrelationCellTexts {
  QString title;       // "Pattern Match AAPL:SPY"
  QString dates;       // "Jan 02, 2020 - Mar 10, 2020"
  QString beta;        // "0.91"
  QString prediction;  // "3.20% "
  bool rising = false; // the arrow: "↑" in green, else "↓" in red
  QString horizon;     // " over next 30 days"
  QString explanation;
};
CorrelationCellTexts correlationCellTexts(const QString &ticker, const Correlation &correlation);
// Whole days from end to target, positive, at most 30.
int correlationHorizonDays(const Correlation &correlation);

// The matches as a painted list: each row's words and the comparison
// ticker's candles around the match, the matched period shaded. Each row
// owns a CorrelationCellCubit keyed by its match's id, so a row that a
// re-sort moves keeps its own window and a new match gets its own.
class CorrelationCellList : public QWidget {
  Q_OBJECT
 public:
  explicit CorrelationCellList(QWidget *parent = nullptr);
  ~CorrelationCellList() override;

  // The rows for these matches, in order; `candles` by comparison ticker.
  void setCells(const QString &ticker, const QList<Correlation> &matches, const QMap<QString, ChartCandles> &candles);

  int rowCount() const;
  // The row's holder (nullptr when none).
  CorrelationCellCubit *cubitAt(int row) const;
  CandlestickEngineView *chartAt(int row) const;
  const CorrelationCellRecord *recordAt(int row) const;
  RecordListView *view() const { return view_; }

  // Test hook: the pause of each new row's holder.
  void setCellSleeper(CorrelationCellCubit::Sleeper sleeper) { sleeper_ = std::move(sleeper); }

  struct Entry;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void cellChanged(const QString &id);
  void placeAnchors();
  void updateHeight();

  RecordListModel<CorrelationCellRecord> model_;
  RecordListView *view_ = nullptr;
  QWidget *firstTitle_ = nullptr;
  QWidget *firstChart_ = nullptr;
  std::map<QString, std::unique_ptr<Entry>> entries_;
  CorrelationCellCubit::Sleeper sleeper_;
};

}  // namespace tarvolo
