#pragma once

#include "features/portfolio/models/portfolio_transaction_draft.h"
#include "features/portfolio/widgets/portfolio_adaptive_modal.h"
#include "models/company/ticker_search_option.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QPlainTextEdit;

namespace tarvolo {

class PortfolioButton;
class TickerAutocompleteField;
class TickerSearchService;
class WidgetLoadLane;

// A numeric box of the transaction form: after every edit only the longest
// leading part of the text of the form digits, one point, `decimals` digits
// stays (signs, letters, a second point and surplus decimals never appear).
class PortfolioNumberField : public QLineEdit {
  Q_OBJECT
 public:
  PortfolioNumberField(int decimals, QWidget *parent = nullptr);

 private:
  int decimals_;
};

// "Buy" / "Sell": two equal segments in a pill; the selected one is filled
// in the accent with dark text.
class PortfolioSideSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit PortfolioSideSwitch(QWidget *parent = nullptr);
  void setSide(const QString &side);
  QString side() const { return side_; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void sideChanged(const QString &side);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QString side_ = QStringLiteral("BUY");
};

// The form of the transaction dialog, without state of its own: the side
// switch, Ticker, Units, Price per Unit (with the currency note), Fees,
// Execution Date and Notes. At a width of 760 or more the elements flow in
// two columns (side switch and notes on the full width), below it in one.
class PortfolioTransactionFormFields : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTwoColumnWidth = 760;

  struct Fields {
    bool isCompact = false;
    PortfolioSideSwitch *sideSwitch = nullptr;
    QWidget *tickerField = nullptr;
    QLineEdit *units = nullptr;
    QLineEdit *pricePerUnit = nullptr;
    QLineEdit *fees = nullptr;
    QLineEdit *executedAt = nullptr;  // read-only; a click picks a date
    QPlainTextEdit *notes = nullptr;
  };
  explicit PortfolioTransactionFormFields(Fields fields, QWidget *parent = nullptr);

  bool isTwoColumns() const { return twoColumns_; }
  // Lays the elements out for `width` (also done on every resize).
  void layOutFor(int width);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QWidget *block(const QString &label, QWidget *input, QWidget *below = nullptr);
  void place(bool twoColumns);

  Fields fields_;
  QGridLayout *grid_ = nullptr;
  QWidget *side_ = nullptr;
  QWidget *ticker_ = nullptr;
  QWidget *units_ = nullptr;
  QWidget *price_ = nullptr;
  QWidget *fees_ = nullptr;
  QWidget *date_ = nullptr;
  QWidget *notes_ = nullptr;
  bool twoColumns_ = false;
  bool placed_ = false;
};

struct PortfolioTransactionDialogOptions {
  QString title = QStringLiteral("Record Portfolio Activity");
  QString submitLabel = QStringLiteral("Save");
  QString initialAssetType = QStringLiteral("STOCK");
  QString initialSide = QStringLiteral("BUY");
  std::optional<QString> initialTicker{};
  std::optional<double> initialUnits{};
  std::optional<double> initialPricePerUnit{};
  std::optional<double> initialFees{};
  std::optional<QString> initialNotes{};
  std::optional<DateTime> initialExecutedAt{};
};

using PortfolioTransactionSubmit = std::function<QCoro::Task<>(PortfolioTransactionDraft draft)>;

// The transaction dialog's view: validates the form, resolves the ticker,
// hands the draft to `onSubmit` and closes when it succeeds. While it runs
// nothing closes the window and the buttons are disabled; a second submit
// while the ticker resolves is ignored.
class PortfolioTransactionDialogView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kMissingFields[] = "Please fill all required fields.";
  static constexpr const char kUnknownTicker[] = "Select a valid ticker from the list.";
  static constexpr const char kSearchFailed[] = "The ticker search failed. Please try again.";
  static constexpr const char kCurrencyNote[] =
      "Use the asset trading currency when the quote differs from your portfolio base currency.";

  PortfolioTransactionDialogView(PortfolioAdaptiveModal *modal, PortfolioTransactionSubmit onSubmit,
                                 PortfolioTransactionDialogOptions options,
                                 std::shared_ptr<TickerSearchService> search = {});
  ~PortfolioTransactionDialogView() override;

  bool isSubmitting() const { return submitting_; }
  bool isResolving() const { return resolving_; }
  const std::optional<TickerSearchOption> &selectedTicker() const { return selected_; }
  const DateTime &executedAt() const { return executedAt_; }
  QString side() const { return side_; }

  TickerAutocompleteField *tickerField() const { return ticker_; }
  PortfolioSideSwitch *sideSwitch() const { return sideSwitch_; }
  QLineEdit *unitsField() const { return units_; }
  QLineEdit *priceField() const { return price_; }
  QLineEdit *feesField() const { return fees_; }
  QLineEdit *dateField() const { return date_; }
  QPlainTextEdit *notesField() const { return notes_; }
  PortfolioButton *submitButton() const { return submit_; }
  PortfolioButton *cancelButton() const { return cancel_; }
  QAbstractButton *closeButton() const { return close_; }
  PortfolioTransactionFormFields *form() const { return form_; }

  void submit();
  void pickDate();
  // The picked day at local midnight (tests and the picker).
  void setExecutionDay(QDate day);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QCoro::Task<> runSubmit();
  void render();
  void message(const QString &text);

  QPointer<PortfolioAdaptiveModal> modal_;
  PortfolioTransactionSubmit onSubmit_;
  PortfolioTransactionDialogOptions options_;
  std::shared_ptr<TickerSearchService> search_;
  // The submit's lane, closed with the view: a gone dialog takes no answer.
  std::unique_ptr<WidgetLoadLane> loads_;
  std::optional<TickerSearchOption> selected_;
  QString side_;
  DateTime executedAt_;
  bool submitting_ = false;
  bool resolving_ = false;
  TickerAutocompleteField *ticker_ = nullptr;
  PortfolioSideSwitch *sideSwitch_ = nullptr;
  QLineEdit *units_ = nullptr;
  QLineEdit *price_ = nullptr;
  QLineEdit *fees_ = nullptr;
  QLineEdit *date_ = nullptr;
  QPlainTextEdit *notes_ = nullptr;
  PortfolioButton *submit_ = nullptr;
  PortfolioButton *cancel_ = nullptr;
  QAbstractButton *close_ = nullptr;
  PortfolioTransactionFormFields *form_ = nullptr;
};

// Opens the dialog over the window of `context` (840 wide, 920 in a window of
// 1200 or more). `onClosed` runs when it closes, however it closes.
PortfolioAdaptiveModal *showPortfolioTransactionDialog(QWidget *context, PortfolioTransactionSubmit onSubmit,
                                                       PortfolioTransactionDialogOptions options = {},
                                                       std::function<void()> onClosed = {},
                                                       std::shared_ptr<TickerSearchService> search = {});

}  // namespace tarvolo
