/*
 * Reads the four option lists of the ETF explorer from one JSON object, passing each member
 * through the same lenient reader, so a malformed member costs only its own list.
 */
#include "models/etf/etf_filter_options_model.h"

namespace tarvolo {

namespace {

QStringList etfOptionList(const Json &json, const char *key) {
  QStringList out;
  if (!json.is_object()) return out;
  const auto it = json.find(key);
  if (it == json.end() || !it->is_array()) return out;
  for (const Json &element : *it) {
    if (!element.is_string()) continue;
    // Trimming comes before the emptiness test, so " " is dropped and " Energy " is kept as
    // "Energy".
    const QString text = QString::fromStdString(element.get<std::string>()).trimmed();
    if (!text.isEmpty()) out.append(text);
  }
  return out;
}

}  // namespace

EtfFilterOptions EtfFilterOptions::fromJson(const Json &json) {
  EtfFilterOptions options;
  options.issuers = etfOptionList(json, "issuers");
  options.domiciles = etfOptionList(json, "domiciles");
  options.sectorExposures = etfOptionList(json, "sectorExposures");
  options.countryExposures = etfOptionList(json, "countryExposures");
  return options;
}

}  // namespace tarvolo
