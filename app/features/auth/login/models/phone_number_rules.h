#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// A country of the phone field's picker: region code, English name and dial code ("+49").
struct PhoneCountry {
  QString code;
  QString name;
  QString dialCode;
  bool operator==(const PhoneCountry &) const = default;
};

// The picker's preferred countries, by region code.
const QStringList &preferredPhoneCountryCodes();
bool isPreferredPhoneCountry(const QString &code);

// The picker's order: a country without a name after the other one; two
// preferred countries by name; a preferred one before any other; two others
// by name.
bool phoneCountryBefore(const PhoneCountry &a, const PhoneCountry &b);

// Every country the phone-number metadata knows, in the picker's order.
const QList<PhoneCountry> &phoneCountries();
std::optional<PhoneCountry> phoneCountry(const QString &code);
// Countries whose name contains `query` (any case) or whose dial code starts
// with it (with or without "+"); all for an empty query.
QList<PhoneCountry> searchPhoneCountries(const QString &query);

// The entry rule of a typed number: not empty, no letter, only digits, "+",
// white space, "(", ")", "." and "-", and at least two digits.
bool passesPhoneEntryRule(const QString &text);

// A number read with the phone-number metadata.
struct ParsedPhoneNumber {
  QString countryCode;  // region of the number ("DE"); the given region when none is known
  QString dialCode;     // "+49"
  QString e164;         // "+49301234567"
  QString national;     // "030 1234567"
  bool valid = false;   // a possible and valid number for its region
};

// Reads `text` as typed for `region` (an international "+..." number names its
// own region). None when the text is no phone number.
std::optional<ParsedPhoneNumber> parsePhoneNumber(const QString &text, const QString &region);
// Formats the digits (and a leading "+") of `text` as they are typed in `region`.
QString formatPhoneAsYouType(const QString &text, const QString &region);
// The digits of `text`, with its leading "+" kept.
QString phoneDigits(const QString &text);

}  // namespace tarvolo
