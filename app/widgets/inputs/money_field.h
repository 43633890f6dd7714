#pragma once

#include <QLineEdit>
#include <QString>

namespace tarvolo {

// The money rule of the trade forms: digits with at most one decimal point
// and at most two decimals ("", "12", "12.", ".5", "12.34"); no sign, no
// exponent, no grouping.
bool isMoneyText(const QString &text);
// The amount of a money text; 0 for one that is empty or not a finite number.
double parseMoneyText(const QString &text);

// A line edit that takes only money text (the rule above, at most
// `kMaxLength` characters) and reads it back as an amount.
class MoneyField : public QLineEdit {
  Q_OBJECT
 public:
  explicit MoneyField(QWidget *parent = nullptr);
  double value() const { return parseMoneyText(text()); }

  static constexpr int kMaxLength = 15;  // at most 12 whole digits, a point and two decimals
};

}  // namespace tarvolo
