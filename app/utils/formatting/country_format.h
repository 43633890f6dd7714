#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// A country as shown: display name and, where known, the ISO 3166-1 alpha-2
// code in upper case (from which the flag is drawn).
struct CountryDisplay {
  QString name;
  std::optional<QString> code;

  std::optional<QString> flag() const;
  bool operator==(const CountryDisplay &) const = default;
};

// Turns free country text from the backend (an ISO code of two or three
// letters, an English name, or a common variant such as "UK", "U.S." or
// "KOREA, REPUBLIC OF") into a display; nothing for absent or blank text.
std::optional<CountryDisplay> formatCountry(const std::optional<QString> &text);

// Title casing per word and per hyphen part, unless the text already mixes
// upper and lower case; white space is collapsed either way.
QString titleCaseCountry(const QString &text);

// Two regional-indicator symbols for an alpha-2 code ("gb" -> the UK flag);
// nothing for anything that is not two letters.
std::optional<QString> flagForCountryCode(const std::optional<QString> &code);

}  // namespace tarvolo
