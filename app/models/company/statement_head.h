#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <vector>

namespace tarvolo::records {

// The leading fields of a financial statement: id, time stamps, financialStatementId.
template <class R>
std::vector<Field<R>> statementHead() {
  using F = Fields<R>;
  auto fields = F::base();
  fields.push_back(F::text({"financialStatementId"}, &R::financialStatementId));
  return fields;
}

}  // namespace tarvolo::records
