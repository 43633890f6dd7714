#pragma once

#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "widgets/companies/company_cell_delegate.h"
#include "services/company/company_list_decoder.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListView;

namespace tarvolo {

class CompaniesEmptyState;
class CompaniesListModel;
class CompaniesListWidgetCubit;

// What the owner hands the list each time it renders.
struct CompaniesListWidgetInputs {
  CompanyList companies{};
  QStringList selectedTickers{};  // grouped under "Watchlist" and shown ticked
  std::optional<QHash<QString, int>> tradeCounts{};  // upper-cased ticker -> trades, when counted
  QStringList processedTickers{};                    // trade counts that are final
  QString scanningTicker{};                          // reads "Scanning..." while its count is not final
  QStringList unavailableTickers{};                  // read "Option chain not loaded"
  QString highlightedTicker{};                       // the company the owner has selected
  bool isAddingCompany = false;
  bool isSelectionMode = false;
  bool showTradesCount = false;
  bool isLoading = false;  // the owner still produces rows: no empty state
  QString searchQuery{};
  bool isCompact = false;
  bool hideCharts = false;
};

// The sectioned company list ("Watchlist", "All Companies") as one list
// view over a model and a painted delegate: only the rows on screen cost
// anything. Owns its row order holder and its row enrichment holder for its
// whole life, so enrichment once loaded stays while the user searches.
class CompaniesListWidget : public QWidget {
  Q_OBJECT
 public:
  using CompanyAction = std::function<void(const Company &)>;
  using AddAction = std::function<void(const QString &)>;
  static constexpr int kEnrichFirst = 30;

  // No enrichment holder: one on the shared services.
  CompaniesListWidget(CompanyAction onCompanyTap, CompanyAction onCompanyToggle, AddAction onAddCompany,
                      std::unique_ptr<CompaniesListDataCubit> enrichment = nullptr, QWidget *parent = nullptr);
  ~CompaniesListWidget() override;

  void setInputs(CompaniesListWidgetInputs inputs);
  const CompaniesListWidgetInputs &inputs() const { return inputs_; }

  QListView *listView() const { return view_; }
  CompaniesListModel *model() const { return model_; }
  CompanyCellDelegate *delegate() const { return delegate_; }
  CompaniesEmptyState *emptyState() const { return empty_; }
  CompaniesListDataCubit &enrichment() const { return *enrichment_; }
  CompaniesListWidgetCubit &rowsHolder() const { return *rows_; }

  // A tap on the list's row (as a click does).
  void activateRow(int row);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void render();
  void askEnrichment(const Company &company);

  CompanyAction onCompanyTap_;
  CompanyAction onCompanyToggle_;
  CompaniesListWidgetInputs inputs_;
  std::unique_ptr<CompaniesListWidgetCubit> rows_;
  std::unique_ptr<CompaniesListDataCubit> enrichment_;
  QListView *view_ = nullptr;
  CompaniesListModel *model_ = nullptr;
  CompanyCellDelegate *delegate_ = nullptr;
  CompaniesEmptyState *empty_ = nullptr;
  QSet<QString> asked_;  // tickers whose rows asked for enrichment since the rows were last taken over
  // What the model shows, to rebuild it only when that changes.
  struct Shown {
    const void *companies = nullptr;
    qsizetype count = -1;
    QStringList selected;
    bool selectionMode = false;
    QString query;
  } shown_;
};

}  // namespace tarvolo
