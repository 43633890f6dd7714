#pragma once

#include "features/portfolio/services/portfolio_csv_picker_service.h"
#include "features/portfolio/widgets/portfolio_adaptive_modal.h"
#include "models/portfolio/portfolio_dashboard_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace tarvolo {

class PortfolioButton;
class PortfolioService;
class WidgetLoadLane;

// One entry of the preview: "Line 3: Invalid row" for a rejected row, else
// "Line 2: SPY BUY 2 at 500.00" (units with formatPortfolioUnits, the price
// with two decimals; "--" for an absent one).
QString portfolioCsvRowText(const PortfolioCsvImportRow &row);

// A dry run's answer: "N rows ready, M rows need fixes", then the first 8 rows.
class PortfolioCsvImportPreview : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownRows = 8;
  explicit PortfolioCsvImportPreview(const PortfolioCsvImportResult &result, QWidget *parent = nullptr);
  QStringList shownRows() const;
  QString summaryText() const;

 private:
  QLabel *summary_ = nullptr;
  QList<QLabel *> rows_;
};

// "Import Portfolio CSV": the text pasted or loaded from a file goes to a dry
// run; only a clean dry run (rows accepted, none rejected) of the text in the
// box lets "Import Rows" send it for real. Nothing closes the window while a
// request or the picker runs.
class PortfolioCsvImportDialogView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kFixRows[] = "Fix the highlighted rows before importing.";

  PortfolioCsvImportDialogView(PortfolioAdaptiveModal *modal, std::shared_ptr<PortfolioService> service,
                               std::shared_ptr<PortfolioCsvPickerService> picker);
  ~PortfolioCsvImportDialogView() override;

  QPlainTextEdit *csvBox() const { return csv_; }
  PortfolioButton *chooseButton() const { return choose_; }
  PortfolioButton *cancelButton() const { return cancel_; }
  PortfolioButton *previewButton() const { return preview_; }
  PortfolioButton *importButton() const { return import_; }
  QLabel *errorLabel() const { return error_; }
  QLabel *fileNameLabel() const { return fileName_; }
  PortfolioCsvImportPreview *preview() const { return previewView_; }
  bool isBusy() const { return busy_; }
  const std::optional<PortfolioCsvImportResult> &result() const { return result_; }
  // The answer the dialog closed with (an import of at least one row).
  const std::optional<PortfolioCsvImportResult> &imported() const { return imported_; }

  void previewImport();
  void confirmImport();
  void pickCsvFile();

 private:
  enum class Action { preview, import, pick };
  QCoro::Task<> runBusy(Action action);
  void handleCsvChanged();
  void showResult(const std::optional<PortfolioCsvImportResult> &result);
  void render();

  QPointer<PortfolioAdaptiveModal> modal_;
  std::shared_ptr<PortfolioService> service_;
  std::shared_ptr<PortfolioCsvPickerService> picker_;
  // The requests' lane, closed with the view: a gone dialog takes no answer.
  std::unique_ptr<WidgetLoadLane> loads_;
  std::optional<PortfolioCsvImportResult> result_;
  std::optional<QString> previewedText_;
  std::optional<QString> errorMessage_;
  std::optional<PortfolioCsvImportResult> imported_;
  bool busy_ = false;
  QPlainTextEdit *csv_ = nullptr;
  PortfolioButton *choose_ = nullptr;
  PortfolioButton *cancel_ = nullptr;
  PortfolioButton *preview_ = nullptr;
  PortfolioButton *import_ = nullptr;
  QLabel *fileName_ = nullptr;
  QLabel *error_ = nullptr;
  QVBoxLayout *previewSlot_ = nullptr;
  PortfolioCsvImportPreview *previewView_ = nullptr;
};

// Opens the dialog (860 wide, 980 in a window of 1200 or more). `onClosed`
// gets the real import's answer when at least one row was imported (or the
// import's answer did not read), none when the user left without importing.
PortfolioAdaptiveModal *showPortfolioCsvImportDialog(
    QWidget *context, std::shared_ptr<PortfolioCsvPickerService> picker, std::shared_ptr<PortfolioService> service,
    std::function<void(const std::optional<PortfolioCsvImportResult> &)> onClosed = {});

}  // namespace tarvolo
