#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tarvolo {

// A number format as the charts take it: a value in, its display text out.
using NumberFormat = std::function<QString(double)>;

// The compact decimal format, short form, of the locale en_US as the Unicode
// CLDR data defines it: 950, 1.2K, 12K, 1.5M, 2.3B, 1T. Not-a-number, the
// infinities and values beyond the shown range read "N/A" (the rule of
// utils/formatting, whose formatCompactNumber writes the same text).
class CompactNumberFormat {
 public:
  CompactNumberFormat();
  ~CompactNumberFormat();
  CompactNumberFormat(const CompactNumberFormat &other);
  CompactNumberFormat &operator=(const CompactNumberFormat &other);

  QString format(double value) const;

  // The format as a NumberFormat value (shares this formatter).
  NumberFormat asFunction() const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

// One shared compact en_US formatter (created at first use).
QString formatCompact(double value);

}  // namespace tarvolo
