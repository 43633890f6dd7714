#pragma once

#include "models/common/json.h"

#include <QString>

#include <optional>

namespace tarvolo {

// What a coloured row means; the trade details screen shows it in the
// standard red (negative: a credit, a short position) or the standard green
// (positive: a debit, a long position).
enum class RowTone { negative, positive };

// One row of the trade details cards: a check ("icon" "", "value" ✅ or 🛑),
// a stat or a rating-point row. A row without a tone uses the screen's
// default text colour.
struct TradeRow {
  std::optional<QString> icon;  // set on check rows (the empty text)
  QString title;
  QString value;
  std::optional<RowTone> color;
  std::optional<QString> subtitle;

  static TradeRow check(QString title, bool passed);
  static TradeRow stat(QString title, QString value, std::optional<RowTone> color = std::nullopt,
                       std::optional<QString> subtitle = std::nullopt);

  // A check row that passed.
  bool passed() const;
  // The map form: "icon" (check rows only), "title", "value", "color"
  // ("red", "green" or null), "subtitle" (when set).
  Json toJson() const;

  bool operator==(const TradeRow &) const = default;
};

// The check marks of check rows.
inline const QString &checkPassedMark() {
  static const QString mark = QStringLiteral("✅");
  return mark;
}
inline const QString &checkFailedMark() {
  static const QString mark = QStringLiteral("🛑");
  return mark;
}

// Number texts of the rows: a fixed count of decimals without digit grouping
// ("N/A" for a value that cannot be shown: see utils/formatting).
QString fixedText(double value, int decimals);
// "$" followed by fixedText.
QString dollarText(double value, int decimals);
// The shortest text that reads back as the same number, with at least one
// decimal (80 shows as "80.0").
QString shortestNumberText(double value);

}  // namespace tarvolo
