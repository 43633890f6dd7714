#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolo {

// One analyst's price target as a row: an up arrow, "<analyst> from <firm>",
// "Price target: $<compact> (Date: <date>)" and "Price on Date: $<compact>",
// both amounts in the company's currency ("CHF 314" for a Swiss listing).
class PriceTargetCell : public QWidget {
  Q_OBJECT
 public:
  PriceTargetCell(QString analystName, QString analystCompany, double priceTarget, double priceOnDate, QString date,
                  std::optional<QString> currency = std::nullopt, QWidget *parent = nullptr);

  // The three lines as rich text.
  static QString analystLine(const QString &name, const QString &company);
  static QString targetLine(double priceTarget, const QString &date, const std::optional<QString> &currency = std::nullopt);
  static QString priceLine(double priceOnDate, const std::optional<QString> &currency = std::nullopt);
};

}  // namespace tarvolo
