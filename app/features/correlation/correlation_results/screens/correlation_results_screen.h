#pragma once

#include "features/correlation/correlation_results/blocs/correlation_results_cubit.h"
#include "widgets/tutorial/correlation_tutorial.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace tarvolo {

class CandlestickEngineView;
class CorrelationCellList;
class FlowLayout;
class LoadingToast;
class PageFrame;

// One strategy of the analysis-depth sheet.
struct CorrelationStrategyOption {
  QString title;
  QString subtitle;
  QString value;
};
const QList<CorrelationStrategyOption> &correlationStrategyOptions();

// The share text of a count line: "0" without matches, else the share with
// two decimals.
QString correlationShareText(int count, int all);

// "/correlation-results": the pattern search of the route's "ticker".
class CorrelationResultsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxCells = 20;

  // `cubit`: a holder of the caller's (tests); none: the screen's own.
  CorrelationResultsScreen(const QVariant &extra, bool canGoBack, QWidget *parent = nullptr,
                           std::unique_ptr<CorrelationResultsCubit> cubit = {});
  ~CorrelationResultsScreen() override;

  CorrelationResultsCubit *cubit() const { return cubit_.get(); }
  // The route's ticker, when the extra names one.
  static std::optional<QString> tickerOf(const QVariant &extra);

  // Opens the analysis-depth sheet for the state shown now.
  void showStrategySelector();
  void selectStrategy(const QString &value);

  CorrelationCellList *cells() const { return cells_; }

  // The first-visit tutorial, once created (results with two matches or more).
  CorrelationTutorial *tutorial() const { return tutorial_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void startTutorial();
  void renderLoaded(const CorrelationResultsLoadedV2 &s);
  void rebuildSections(const CorrelationResultsLoadedV2 &s);

  std::unique_ptr<CorrelationResultsCubit> cubit_;
  PageFrame *frame_ = nullptr;
  QWidget *errorPage_ = nullptr;
  QLabel *errorText_ = nullptr;
  QWidget *noTickerPage_ = nullptr;
  QLabel *header_ = nullptr;
  QLabel *current_ = nullptr;
  CandlestickEngineView *mainChart_ = nullptr;
  QWidget *progress_ = nullptr;
  QLabel *progressLine_ = nullptr;
  QLabel *checkingLine_ = nullptr;
  QLabel *noResults_ = nullptr;
  QWidget *sections_ = nullptr;
  FlowLayout *sectionsLayout_ = nullptr;
  CorrelationCellList *cells_ = nullptr;
  QLabel *footer_ = nullptr;
  QPointer<LoadingToast> toast_;
  bool hasTicker_ = false;
  QPointer<CorrelationTutorial> tutorial_;
  bool tutorialCreated_ = false;

  // What the drawn parts were built from.
  std::optional<ChartCandles> shownCandles_;
  struct SectionsKey {
    QList<Correlation> correlations;
    QList<HistogramBin> histogram;
    QList<QColor> colors;
    ChartCandles candles;
    int width = 0;
    bool operator==(const SectionsKey &) const = default;
  };
  std::optional<SectionsKey> shownSections_;
};

}  // namespace tarvolo
