#include "services/company/company_list_decoder.h"

#include "models/common/json_document.h"
#include "models/common/json_errors.h"
#include "models/common/record_table.h"
#include "services/api/api_exception.h"

#include <optional>

namespace tarvolo {

namespace {

QString companyListEnvelopeText(const JsonView &object, std::string_view key, const QString &fallback) {
  const JsonView value = object.member(key);
  return value.isText() ? value.qtext() : fallback;
}

}  // namespace

DecodedCompanyList decodeCompanyListBody(std::string_view body, int status) {
  DecodedCompanyList out;
  std::optional<ApiException> failure;
  try {
    withJsonDocument(body, [&](const JsonView &root) {
      if (!root.isObject()) throw JsonTypeError("body", "an object");
      const JsonView success = root.member("success");
      if (!success.isBool() || !success.boolean()) {
        const JsonView error = root.member("error");
        failure.emplace(companyListEnvelopeText(error, "code", QStringLiteral("API_ERROR")),
                        companyListEnvelopeText(error, "message", QStringLiteral("Request failed")), status);
        return;
      }
      const JsonView data = root.member("data");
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
