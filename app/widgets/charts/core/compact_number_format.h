#pragma once

#include <QString>

#include <functional>

namespace tarvolo {

// A number format as the charts take it: a value in, its display text out.
using NumberFormat = std::function<QString(double)>;

// The compact decimal format, short form, of the locale en_US as the Unicode
// CLDR data defines it: 950, 1.2K, 12K, 1.5M, 2.3B, 1T. Not-a-number, the
// infinities and values beyond the shown range read "N/A". The charts' name
// for utils/formatting's formatCompactNumber, which writes the text.
class CompactNumberFormat {
 public:
  CompactNumberFormat() {}  // user-provided: callers keep `const CompactNumberFormat format;`
  QString format(double value) const;

  // The format as a NumberFormat value.
  NumberFormat asFunction() const;
};

// The same as a plain function.
QString formatCompact(double value);

}  // namespace tarvolo
