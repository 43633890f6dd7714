#pragma once

#include "state/safe_cubit.h"
#include "models/common/date_time.h"
#include "services/company/company_list_decoder.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <variant>

namespace tarvolo {

struct CompaniesCacheInitial {
  bool operator==(const CompaniesCacheInitial &) const = default;
};
struct CompaniesCacheLoading {
  bool operator==(const CompaniesCacheLoading &) const = default;
};
struct CompaniesCacheLoaded {
  CompanyList companies;  // active companies only
  DateTime loadedAt;
  bool operator==(const CompaniesCacheLoaded &) const = default;
};
struct CompaniesCacheError {
  QString message = QStringLiteral("Failed to preload companies");
  bool operator==(const CompaniesCacheError &) const = default;
};

using CompaniesCacheState = std::variant<CompaniesCacheInitial, CompaniesCacheLoading, CompaniesCacheLoaded, CompaniesCacheError>;

// The active companies for the whole run of the app, so the companies list
// can show its rows at once. `preload` loads once (again after an error, and
// while the list held is empty; an empty answer counts as an error);
// the list holder hands every list it loads to `setCompanies`. A preload
// answer that arrives after a newer list was set is dropped: it never
// replaces the newer list.
class CompaniesCacheCubit : public SafeCubit<CompaniesCacheState> {
  Q_OBJECT
 public:
  using Loader = std::function<QCoro::Task<CompanyList>()>;

  // The default loader: the active companies of CompanyService's list.
  explicit CompaniesCacheCubit(Loader loader = {}, QObject *parent = nullptr);
  ~CompaniesCacheCubit() override;

  QCoro::Task<> preload();
  void setCompanies(CompanyList companies);

  // The companies whose isActive is set, in order.
  static CompanyList activeCompanies(const CompanyList &companies);

 private:
  Loader loader_;
  // A list set from outside supersedes a preload on its way.
  static constexpr int kListLane = 0;
};

}  // namespace tarvolo
