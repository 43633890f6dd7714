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
  return ok && std::isfinite(value) ? value : 0.0;
}

MoneyField::MoneyField(QWidget *parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(moneyPattern(), this));
  setMaxLength(kMaxLength);
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

}  // namespace tarvolo
