#pragma once

#include "widgets/backgrounds/screen_background.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tarvolo {

class MainButton;
class ProgressSpinner;
class StrategyFilterOptionsCubit;
class FilterOptionRow;

// Where the screen's strategy comes from: the route's extra object, a
// StrategyDefinition or a Strategy (as std::shared_ptr<const Strategy>).
struct StrategyFilterOptionsTarget {
  QString id;                    // "" when none was given
  std::optional<QString> name;   // the name the extra object carries
};
StrategyFilterOptionsTarget strategyFilterOptionsTarget(const QVariant &extra);

// Tunes the filter thresholds of one strategy and saves them.
class StrategyFilterOptionsScreen : public ScreenBackground {
  Q_OBJECT
 public:
  explicit StrategyFilterOptionsScreen(const QVariant &extra, QWidget *parent = nullptr);
  StrategyFilterOptionsScreen(const QVariant &extra, std::unique_ptr<StrategyFilterOptionsCubit> cubit,
                              QWidget *parent = nullptr);
  ~StrategyFilterOptionsScreen() override;

  StrategyFilterOptionsCubit &cubit() const { return *cubit_; }
  QString title() const;
  QList<FilterOptionRow *> rows() const;

 private:
  void render();
  void rebuildRows();
  void onStateMessage();

  std::unique_ptr<StrategyFilterOptionsCubit> cubit_;
  StrategyFilterOptionsTarget target_;
  QString title_;
  QToolButton *reset_ = nullptr;
  QStackedWidget *stack_ = nullptr;
  QWidget *form_ = nullptr;
  QVBoxLayout *rowsLayout_ = nullptr;
  QLabel *errors_ = nullptr;  // why the record cannot be saved
  MainButton *save_ = nullptr;
  ProgressSpinner *saveSpinner_ = nullptr;
  QLabel *empty_ = nullptr;
  std::vector<std::string> rowKeys_;
  std::vector<FilterOptionRow *> rows_;
  int lastStateIndex_ = -1;
};

}  // namespace tarvolo
