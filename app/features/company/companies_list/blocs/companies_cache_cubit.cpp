/*
 * Keeps the active companies in memory as a state that moves from initial through loading to
 * loaded or error. Preloads and lists handed in from outside share one request lane, which lets a
 * list set later win over an answer still on its way.
 */
#include "features/company/companies_list/blocs/companies_cache_cubit.h"

#include "services/company/company_service.h"
#include "services/company/response_readers.h"

namespace tarvolo {

namespace {

QCoro::Task<CompanyList> loadActiveCompanies() {
  const CompanyList all = co_await CompanyService::instance().getCompanies();
  co_return CompaniesCacheCubit::activeCompanies(all);
}

}  // namespace

// An empty loader falls back to the service's list, filtered to active companies.
CompaniesCacheCubit::CompaniesCacheCubit(Loader loader, QObject *parent)
    : SafeCubit<CompaniesCacheState>(CompaniesCacheInitial{}, parent),
      loader_(loader ? std::move(loader) : Loader(&loadActiveCompanies)) {}

CompaniesCacheCubit::~CompaniesCacheCubit() { closeNow(); }

CompanyList CompaniesCacheCubit::activeCompanies(const CompanyList &companies) {
  CompanyList active;
  active.reserve(companies.size());
  for (const Company &company : companies) {
    if (company.isActive) active.append(company);
  }
  return active;
}

void CompaniesCacheCubit::setCompanies(CompanyList companies) {
  // Taken before the new state is emitted, so a running preload is already superseded when
  // listeners react. The list is stored as given, without filtering.
  RequestTicket supersedes = startRequest(kListLane);
  emit(CompaniesCacheLoaded{std::move(companies), DateTime::now()});
}

QCoro::Task<> CompaniesCacheCubit::preload() {
  // A second call during a load returns at once and doesn't wait for the first.
  if (std::holds_alternative<CompaniesCacheLoading>(state())) co_return;
  // A loaded but empty list doesn't stop here and is fetched again.
  if (const auto *loaded = std::get_if<CompaniesCacheLoaded>(&state()); loaded && !loaded->companies.isEmpty()) co_return;
  emit(CompaniesCacheLoading{});
  const auto start = [loader = loader_] { return loader(); };
  // The company service answers a failed load with an empty list: no
  // companies is a failed preload, which the next preload tries again (the
  // first one runs before sign-in).
  const auto apply = [this](CompanyList companies) {
    if (companies.isEmpty()) {
      emit(CompaniesCacheError{});
    } else {
      emit(CompaniesCacheLoaded{std::move(companies), DateTime::now()});
    }
  };
  const auto failed = [this](const LoadError &) { emit(CompaniesCacheError{}); };
  LoadFailure how(QStringLiteral("Failed to preload companies: "));
  how.log = false;  // reported only, as before
  co_await loadOn(kListLane, start, apply, failed, how);
}

}  // namespace tarvolo
