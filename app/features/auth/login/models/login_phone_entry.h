#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// What the phone field shows: a country, its dial code and a number
// (international form), the last two when known.
struct PhoneValue {
  QString countryCode = QStringLiteral("US");
  std::optional<QString> dialCode;
  std::optional<QString> number;
  bool operator==(const PhoneValue &) const = default;
};

// One change reported by the phone field.
struct PhoneFieldReport {
  QString countryCode;     // empty when the field names none
  QString dialCode;        // "+1"
  QString typed;           // the number as typed and shown
  QString completeNumber;  // the number in international form
};

// The login screen's phone entry: the selected country, the value handed to
// the field, the last dial code, the accepted entry and the validity flag,
// with the rules by which the field's reports and the detected country
// change them.
class LoginPhoneEntry {
 public:
  QString selectedCountry = QStringLiteral("US");
  PhoneValue value;
  std::optional<QString> dialCode;
  std::optional<QString> acceptedEntry;
  bool valid = false;

  void onChanged(const PhoneFieldReport &report);
  void onVerdict(bool isValid);
  void onCountryDetected(const QString &countryCode);
  // A stored country code: that country, alone.
  void restoreCountry(const QString &countryCode);
  // A stored number that the parser read: its country, dial code and number.
  void restoreNumber(const QString &countryCode, const QString &dialCode, const QString &number);
  // The parser could not read the stored number: the selected country alone.
  void restoreFailed();

  // The number "Login with phone number" sends; none does nothing.
  std::optional<QString> numberToSend() const;
};

}  // namespace tarvolo
