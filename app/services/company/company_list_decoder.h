#pragma once

#include "models/company/company_model.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <string_view>

namespace tarvolo {

// The company list as every caller receives it: an implicitly shared list, so
// handing it over is O(1) and a caller that sorts or filters its copy detaches
// from the cached one.
using CompanyList = QList<Company>;

struct DecodedCompanyList {
  CompanyList companies;
  std::size_t skipped = 0;  // elements that were no object or could not be read
};

// Reads the body of a company list answer ({"success": true, "data": [...]})
// through the fast parser: the object elements of "data" become companies, in
// order; other elements and rows that fail to read are skipped. An unreadable
// body or a "data" that is no list throws ApiException("PARSE_ERROR",
// "Failed to parse response"); a failure envelope throws its own code and
// message. Pure: runs on any thread.
DecodedCompanyList decodeCompanyListBody(std::string_view body, int status = 200);

}  // namespace tarvolo
