/*
 * Builds the rows of the trade details cards and the number texts shown in them. A row starts in
 * one of the two factories and leaves through toJson, which writes absent optionals differently: a
 * missing tone becomes null, a missing icon or subtitle gets no key.
 */
#include "models/options/trade_rows.h"

#include "models/common/number_text.h"
#include "utils/formatting/number_format.h"

#include <cmath>

namespace tarvolo {

TradeRow TradeRow::check(QString title, bool passed) {
  TradeRow row;
  // Sets the optional even though the text is empty; that is what makes toJson write "icon" for
  // check rows.
  row.icon = QString();
  row.title = std::move(title);
  row.value = passed ? checkPassedMark() : checkFailedMark();
  return row;
}

TradeRow TradeRow::stat(QString title, QString value, std::optional<RowTone> color, std::optional<QString> subtitle) {
  TradeRow row;
  row.title = std::move(title);
  row.value = std::move(value);
  row.color = color;
  row.subtitle = std::move(subtitle);
  return row;
}

bool TradeRow::passed() const { return value == checkPassedMark(); }

Json TradeRow::toJson() const {
  Json out = Json::object();
  if (icon) out["icon"] = icon->toStdString();
  out["title"] = title.toStdString();
  out["value"] = value.toStdString();
  if (color) out["color"] = *color == RowTone::negative ? "red" : "green";
  else out["color"] = nullptr;
  if (subtitle) out["subtitle"] = subtitle->toStdString();
  return out;
}

QString fixedText(double value, int decimals) { return formatFixed(value, decimals); }

QString dollarText(double value, int decimals) {
  // The not-available text carries no dollar sign.
  return isShowable(value) ? QLatin1Char('$') + formatFixed(value, decimals) : QString::fromLatin1(kNotAvailable);
}

QString shortestNumberText(double value) { return QString::fromStdString(shortestDoubleText(value)); }

}  // namespace tarvolo
