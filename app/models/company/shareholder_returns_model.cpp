/*
 * Turns the backend's answer into two maps from period to total return, all or nothing: one
 * malformed list discards both.
 */
#include "models/company/shareholder_returns_model.h"

namespace tarvolo {

namespace {

// False when the list under `key` has the wrong shape.
bool readReturns(const Json &answer, const char *key, std::map<QString, double> &into) {
  const auto it = answer.find(key);
  if (it == answer.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  for (const Json &item : *it) {
    if (!item.is_object()) return false;
    const auto period = item.find("period");
    if (period == item.end() || !period->is_string()) return false;
    const auto total = item.find("totalReturn");
    // The period is checked before this, so an item without one fails the list even when its total
    // is null.
    if (total == item.end() || total->is_null()) continue;
    if (!total->is_number()) return false;
    into[QString::fromStdString(period->get<std::string>())] = total->get<double>();
  }
  return true;
}

}  // namespace

ShareholderReturns ShareholderReturns::fromAnswer(const Json &answer, const QString &ticker) {
  if (!answer.is_object()) return {};
  ShareholderReturns out;
  // readReturns may have stored some items before it fails, so a fresh object is returned instead
  // of the partly filled one.
  if (!readReturns(answer, "returns", out.companyReturns) || !readReturns(answer, "marketReturns", out.spyReturns)) return {};
  out.companyTicker = ticker;
  return out;
}

}  // namespace tarvolo
