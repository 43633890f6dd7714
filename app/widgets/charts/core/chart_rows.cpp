#include "widgets/charts/core/chart_rows.h"

namespace tarvolo::charts {

std::optional<double> rowNumber(const Json &row, const char *key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<QString> rowText(const Json &row, const char *key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

QString rowDisplay(const Json &row, const char *key) {
  if (!row.is_object()) return QStringLiteral("null");
  const auto it = row.find(key);
  if (it == row.end()) return QStringLiteral("null");
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

}  // namespace tarvolo::charts
