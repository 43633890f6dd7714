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
  if (std::holds_alternative<CompaniesCacheLoading>(state()) || std::holds_alternative<CompaniesCacheLoaded>(state())) {
    co_return;
  }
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
  if (failure) {
    emit(CompaniesCacheError{});
    co_return;
  }
  emit(CompaniesCacheLoaded{std::move(companies), DateTime::now()});
}

}  // namespace tarvolo
