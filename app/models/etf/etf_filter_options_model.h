#pragma once

#include "models/common/json.h"

#include <QStringList>

namespace tarvolo {

// The values offered by the ETF explorer's issuer, domicile, sector and
// country fields. Each list is read leniently: a member that is no array is
// empty; of an array only the text elements count, trimmed, empty ones
// dropped, order and repeats kept.
struct EtfFilterOptions {
  QStringList issuers;
  QStringList domiciles;
  QStringList sectorExposures;
  QStringList countryExposures;

  static EtfFilterOptions fromJson(const Json &json);
  bool operator==(const EtfFilterOptions &) const = default;
};

}  // namespace tarvolo
