#pragma once

#include "models/company/ticker_search_option.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace tarvolo {

class TickerSearchService;

// A ticker field with a drop-down of matching stocks and ETFs. It waits
// 180 ms after the last keystroke, then asks the search; an answer that
// arrives after a newer question is dropped. Picking an option shows its name
// under the field and reports it; any edit away from the picked symbol
// withdraws the pick (reported as none). Typing is upper-cased as it goes.
//
// Element names: the field "ticker-autocomplete-input", the name under it
// "ticker-autocomplete-selection-name", the loading row
// "ticker-autocomplete-loading", each option "ticker-autocomplete-option-"
// followed by its symbol.
class TickerAutocompleteField : public QWidget {
  Q_OBJECT
 public:
  using Search = std::function<QCoro::Task<std::vector<TickerSearchOption>>(QString query)>;
  using OnSelected = std::function<void(const std::optional<TickerSearchOption> &)>;
  static constexpr std::chrono::milliseconds kDebounce{180};
  static inline const QString kLoadingText = QStringLiteral("Searching ticker...");

  // `search` must outlive the field's requests (a copy of it is kept).
  TickerAutocompleteField(TickerSearchService &search, std::optional<TickerSearchOption> initialSelection,
                          OnSelected onSelected, const QString &initialText = {}, QWidget *parent = nullptr);
  TickerAutocompleteField(Search search, std::optional<TickerSearchOption> initialSelection, OnSelected onSelected,
                          const QString &initialText = {}, QWidget *parent = nullptr);
  ~TickerAutocompleteField() override;

  QLineEdit *lineEdit() const { return input_; }
  QString text() const;
  const std::optional<TickerSearchOption> &selection() const { return selection_; }
  const std::vector<TickerSearchOption> &options() const { return options_; }
  bool isLoading() const { return loading_; }
  bool isDropDownShown() const;
  // The owner's new initial selection: taken when its symbol differs from the previous one's.
  void setInitialSelection(std::optional<TickerSearchOption> selection);
  // As a tap on an option of the drop-down.
  void selectOption(const TickerSearchOption &option);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void build(const QString &initialText);
  void handleTextChanged();
  void handleFocusChanged(bool focused);
  QCoro::Task<> runSearch(QString query);
  void render();

  Search search_;
  OnSelected onSelected_;
  std::optional<TickerSearchOption> initialSelection_;
  std::optional<TickerSearchOption> selection_;
  std::vector<TickerSearchOption> options_;
  QString pendingQuery_;
  std::uint64_t request_ = 0;
  bool loading_ = false;
  bool focused_ = false;

  QLineEdit *input_ = nullptr;
  QLabel *selectionName_ = nullptr;
  QWidget *dropDown_ = nullptr;
  QWidget *loadingRow_ = nullptr;
  QWidget *optionsBox_ = nullptr;
  QVBoxLayout *optionsLayout_ = nullptr;
  QTimer *debounce_ = nullptr;
};

}  // namespace tarvolo
