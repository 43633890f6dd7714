#include "widgets/charts/core/compact_number_format.h"

#include "utils/formatting/number_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>

namespace tarvolo {

struct CompactNumberFormat::Impl {
  icu::number::LocalizedNumberFormatter formatter;
  Impl()
      : formatter(icu::number::NumberFormatter::with()
                      .notation(icu::number::Notation::compactShort())
                      .locale(icu::Locale::getUS())) {}
};

CompactNumberFormat::CompactNumberFormat() : impl_(std::make_shared<const Impl>()) {}
CompactNumberFormat::~CompactNumberFormat() = default;
CompactNumberFormat::CompactNumberFormat(const CompactNumberFormat &other) = default;
CompactNumberFormat &CompactNumberFormat::operator=(const CompactNumberFormat &other) = default;

QString CompactNumberFormat::format(double value) const {
  if (!isShowable(value)) return QString::fromLatin1(kNotAvailable);
  if (std::fabs(value) < 0.05) value = 0.0;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = impl_->formatter.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return QString::number(value);
  return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

NumberFormat CompactNumberFormat::asFunction() const {
  CompactNumberFormat copy = *this;
  return [copy](double v) { return copy.format(v); };
}

QString formatCompact(double value) {
  static const CompactNumberFormat format;
  return format.format(value);
}

}  // namespace tarvolo
