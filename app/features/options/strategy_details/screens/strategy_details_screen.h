#pragma once

#include "strategies/strategy.h"

#include <QVariant>
#include <QWidget>

#include <memory>

class QLabel;

namespace tarvolo {

class StrategyDetailsCubit;

// One explanation section: the label in bold over the text; a text holding
// "(custom_bullet)" markers becomes one bullet item per non-empty part.
// Empty text: no section (null).
QString strategySectionHtml(const QString &label, const QString &text);

// The page of "/strategy/:strategyId": the strategy's picture, display name,
// bias and its seven explanation texts. The strategy is the route's extra when
// it is one, else the catalogue's strategy of the id; without either the page
// says "No strategy details available". Beside the page a holder loads the
// user's use of the strategy.
class StrategyDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  StrategyDetailsScreen(QString strategyId, const QVariant &extra, bool canGoBack, QWidget *parent = nullptr,
                        StrategyDetailsCubit *cubit = nullptr);
  ~StrategyDetailsScreen() override;

  const std::shared_ptr<const Strategy> &strategy() const { return strategy_; }
  StrategyDetailsCubit *cubit() const { return cubit_; }
  QLabel *nameLabel() const { return name_; }
  QLabel *biasLabel() const { return bias_; }
  // The section labels shown, in order ("TL;DR: ", ...).
  QStringList sectionLabels() const { return sectionLabels_; }

  static constexpr const char kNoStrategy[] = "No strategy details available";

 private:
  std::shared_ptr<const Strategy> strategy_;
  StrategyDetailsCubit *cubit_ = nullptr;
  QLabel *name_ = nullptr;
  QLabel *bias_ = nullptr;
  QStringList sectionLabels_;
};

}  // namespace tarvolo
