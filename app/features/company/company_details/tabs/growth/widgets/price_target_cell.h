#pragma once

#include <QString>
#include <QWidget>

namespace tarvolo {

// One analyst's price target as a row: an up arrow, "<analyst> from <firm>",
// "Price target: $<compact> (Date: <date>)" and "Price on Date: $<compact>".
class PriceTargetCell : public QWidget {
  Q_OBJECT
 public:
  PriceTargetCell(QString analystName, QString analystCompany, double priceTarget, double priceOnDate, QString date,
                  QWidget *parent = nullptr);

  // The three lines as rich text.
  static QString analystLine(const QString &name, const QString &company);
  static QString targetLine(double priceTarget, const QString &date);
  static QString priceLine(double priceOnDate);
  // "$" and the compact en_US short form.
  static QString compactDollars(double value);
};

}  // namespace tarvolo
