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

// A line edit that takes only money text (the rule above with at most
// `maxWholeDigits` digits before the point) and reads it back as an amount.
// A keystroke or paste it refuses emits QLineEdit::inputRejected.
class MoneyField : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kDefaultWholeDigits = 12;

  explicit MoneyField(QWidget *parent = nullptr) : MoneyField(kDefaultWholeDigits, parent) {}
  MoneyField(int maxWholeDigits, QWidget *parent);
  double value() const { return parseMoneyText(text()); }
  int maxWholeDigits() const { return maxWholeDigits_; }

 private:
  int maxWholeDigits_;
};

}  // namespace tarvolo
