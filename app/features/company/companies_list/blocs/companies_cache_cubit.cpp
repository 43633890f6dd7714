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
  ++generation_;
  emit(CompaniesCacheLoaded{std::move(companies), DateTime::now()});
}

QCoro::Task<> CompaniesCacheCubit::preload() {
  if (std::holds_alternative<CompaniesCacheLoading>(state())) co_return;
  if (const auto *loaded = std::get_if<CompaniesCacheLoaded>(&state()); loaded && !loaded->companies.isEmpty()) co_return;
  emit(CompaniesCacheLoading{});
  const std::uint64_t generation = ++generation_;
  CubitGuard<CompaniesCacheCubit> guard(this);
  Loader loader = loader_;
  std::exception_ptr failure;
  CompanyList companies;
  try {
    companies = co_await loader();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) responses::report(failure);
  if (!guard.alive() || generation_ != generation) co_return;
  // The company service answers a failed load with an empty list: no
  // companies is a failed preload, which the next preload tries again (the
  // first one runs before sign-in).
  if (failure || companies.isEmpty()) {
    emit(CompaniesCacheError{});
    co_return;
  }
  emit(CompaniesCacheLoaded{std::move(companies), DateTime::now()});
}

}  // namespace tarvolo
