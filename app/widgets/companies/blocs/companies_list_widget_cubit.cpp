/*
 * Holds what the list view shows as one state value: the row order, the selected tickers last
 * taken over and the adding flag. The constructor moves straight on to the loaded state, so the
 * guards in the setters pass from then on. A change copies the current state, replaces the given
 * fields and emits the result, so the fields left out keep their values.
 */
#include "widgets/companies/blocs/companies_list_widget_cubit.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace tarvolo {

CompaniesListWidgetLoaded CompaniesListWidgetLoaded::copyWith(std::optional<CompanyList> companies, std::optional<bool> adding,
                                                              std::optional<QStringList> snapshot) const {
  CompaniesListWidgetLoaded next = *this;
  if (companies) next.sortedCompanies = std::move(*companies);
  if (adding) next.isAddingCompany = *adding;
  if (snapshot) next.userTickersSnapshot = std::move(*snapshot);
  return next;
}

CompaniesListWidgetCubit::CompaniesListWidgetCubit(AddCompany onAddCompany, QObject *parent)
    : SafeCubit<CompaniesListWidgetState>(CompaniesListWidgetInitial{}, parent), onAddCompany_(std::move(onAddCompany)) {
  emit(CompaniesListWidgetLoaded{});
}

CompaniesListWidgetCubit::~CompaniesListWidgetCubit() { closeNow(); }

void CompaniesListWidgetCubit::syncCompanies(const CompanyList &companies, const QStringList &selectedTickers) {
  const auto *loaded = std::get_if<CompaniesListWidgetLoaded>(&state());
  if (!loaded) return;
  emit(loaded->copyWith(companies, std::nullopt, selectedTickers));
}

void CompaniesListWidgetCubit::setAddingCompany(bool adding) {
  const auto *loaded = std::get_if<CompaniesListWidgetLoaded>(&state());
  if (!loaded) return;
  emit(loaded->copyWith(std::nullopt, adding));
}

void CompaniesListWidgetCubit::requestAddCompany(const QString &searchText) {
  if (!std::holds_alternative<CompaniesListWidgetLoaded>(state())) return;
  setAddingCompany(true);
  if (onAddCompany_) onAddCompany_(searchText);
  // The flag is lowered after 500 ms without waiting for the request's outcome. The timer is bound
  // to this object and dies with it; the isClosed check covers a holder that is closed but not yet
  // deleted.
  QPointer<CompaniesListWidgetCubit> self(this);
  QTimer::singleShot(kAddingFlagTime, this, [self] {
    if (self && !self->isClosed()) self->setAddingCompany(false);
  });
}

bool CompaniesListWidgetCubit::needsSync(const CompaniesListWidgetLoaded &state, const CompanyList &companies,
                                         const QStringList &selectedTickers) {
  if (state.sortedCompanies.size() != companies.size()) return true;
  if (state.userTickersSnapshot.size() != selectedTickers.size()) return true;
  // The same buffer at equal sizes means the same records, so the sets are built just for
  // different buffers. Order does not count: A, B against B, A passes as equal, A, B against A, C
  // does not.
  if (state.sortedCompanies.constData() != companies.constData()) {
    QSet<QString> shown;
    shown.reserve(state.sortedCompanies.size());
    for (const Company &c : state.sortedCompanies) shown.insert(c.ticker);
    QSet<QString> given;
    given.reserve(companies.size());
    for (const Company &c : companies) given.insert(c.ticker);
    if (shown != given) return true;
  }
  const QSet<QString> a(state.userTickersSnapshot.begin(), state.userTickersSnapshot.end());
  const QSet<QString> b(selectedTickers.begin(), selectedTickers.end());
  return a != b;
}

}  // namespace tarvolo
