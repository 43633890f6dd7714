/*
 * Turns the bytes of a company list answer into companies and sorts failures in two: an error sent
 * in the envelope keeps its own code, while any other exception derived from std::exception
 * becomes one parse error.
 */
#include "services/company/company_list_decoder.h"

#include "models/common/json_document.h"
#include "models/common/json_errors.h"
#include "models/common/record_table.h"
#include "services/api/api_exception.h"
#include "services/api/envelope_reader.h"

#include <optional>

namespace tarvolo {


DecodedCompanyList decodeCompanyListBody(std::string_view body, int status) {
  DecodedCompanyList out;
  std::optional<ApiException> failure;
  try {
    withJsonDocument(body, [&](const JsonView &root) {
      JsonView data;
      try {
        data = envelopeData(root, status);
      } catch (const UnreadableAnswerException &) {
        throw;
      } catch (const ApiException &e) {
        // Held back until after the outer handler, which would otherwise turn the backend's own
        // code into PARSE_ERROR.
        failure.emplace(e);
        return;
      }
      if (!data.isList()) throw JsonTypeError("data", "a list");
      out.companies.reserve(static_cast<qsizetype>(data.size()));
      out.skipped = Company::table().readObjects(data, out.companies);
    });
  } catch (const std::exception &) {
    throw ApiException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), status);
  }
  if (failure) throw *failure;
  return out;
}

}  // namespace tarvolo
