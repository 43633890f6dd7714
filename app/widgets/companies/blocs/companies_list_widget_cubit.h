#pragma once

#include "services/company/company_list_decoder.h"
#include "state/safe_cubit.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace tarvolo {

struct CompaniesListWidgetInitial {
  bool operator==(const CompaniesListWidgetInitial &) const = default;
};
// The rows in the order shown, whether an add request runs, and the selected
// tickers last taken over.
struct CompaniesListWidgetLoaded {
  CompanyList sortedCompanies;
  bool isAddingCompany = false;
  QStringList userTickersSnapshot;
  CompaniesListWidgetLoaded copyWith(std::optional<CompanyList> sortedCompanies = std::nullopt,
                                     std::optional<bool> isAddingCompany = std::nullopt,
                                     std::optional<QStringList> userTickersSnapshot = std::nullopt) const;
  bool operator==(const CompaniesListWidgetLoaded &) const = default;
};
using CompaniesListWidgetState = std::variant<CompaniesListWidgetInitial, CompaniesListWidgetLoaded>;

// The list view's own holder: the order of the rows it shows (a new list of
// the same tickers keeps it) and the adding flag of its empty state.
class CompaniesListWidgetCubit : public SafeCubit<CompaniesListWidgetState> {
  Q_OBJECT
 public:
  using AddCompany = std::function<void(const QString &)>;
  static constexpr std::chrono::milliseconds kAddingFlagTime{500};

  explicit CompaniesListWidgetCubit(AddCompany onAddCompany = {}, QObject *parent = nullptr);
  ~CompaniesListWidgetCubit() override;

  void syncCompanies(const CompanyList &companies, const QStringList &selectedTickers);
  void setAddingCompany(bool adding);
  void requestAddCompany(const QString &searchText);

  // Whether the shown rows must be taken over from these inputs: the count or
  // the set of tickers differs, or the selected tickers differ as sets.
  static bool needsSync(const CompaniesListWidgetLoaded &state, const CompanyList &companies,
                        const QStringList &selectedTickers);

 private:
  AddCompany onAddCompany_;
};

}  // namespace tarvolo
