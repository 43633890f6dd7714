/*
 * Checks and parses amounts typed as plain digits with a decimal point, and limits a line edit to
 * such text through a validator.
 */
#include "widgets/inputs/money_field.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

namespace tarvolo {

namespace {

const QRegularExpression &moneyPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d{0,2}$"));
  return pattern;
}

}  // namespace

bool isMoneyText(const QString &text) { return moneyPattern().match(text).hasMatch(); }

double parseMoneyText(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // A lone "." passes `isMoneyText()` but is no number, so it gives 0.
  return ok && std::isfinite(value) ? value : 0.0;
}

MoneyField::MoneyField(int maxWholeDigits, QWidget *parent) : QLineEdit(parent), maxWholeDigits_(maxWholeDigits) {
  // With a limit of 3, "123.45" and "123." are accepted and "1234" is not.
  const QRegularExpression bounded(QStringLiteral("^\\d{0,%1}(?:\\.\\d{0,2})?$").arg(maxWholeDigits));
  setValidator(new QRegularExpressionValidator(bounded, this));
  setMaxLength(maxWholeDigits + 3);  // the digits, the point and two decimals
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

}  // namespace tarvolo
