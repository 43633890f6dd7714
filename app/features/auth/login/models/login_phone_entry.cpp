/*
 * Keeps the phone entry consistent as field reports, verdicts, a detected country and stored data
 * arrive. Reports and verdicts work through acceptedEntry, the last text that passed the entry
 * rule, while the restore methods write value directly. numberToSend reads value alone, so a
 * restored number can be sent without being typed again.
 */
#include "features/auth/login/models/login_phone_entry.h"

#include "features/auth/login/models/phone_number_rules.h"

namespace tarvolo {

void LoginPhoneEntry::onChanged(const PhoneFieldReport &report) {
  selectedCountry = report.countryCode.isEmpty() ? QStringLiteral("US") : report.countryCode;
  dialCode = report.dialCode;
  if (passesPhoneEntryRule(report.typed)) {
    acceptedEntry = report.completeNumber.isEmpty() ? report.typed : report.completeNumber;
  } else {
    acceptedEntry.reset();
  }
  value = PhoneValue{selectedCountry, dialCode, acceptedEntry};
}

void LoginPhoneEntry::onVerdict(bool isValid) {
  valid = isValid;
  // Without an accepted entry a positive verdict leaves value alone, so a number set by
  // restoreNumber survives it; a negative one drops the number.
  if (acceptedEntry) {
    value = PhoneValue{selectedCountry, dialCode, acceptedEntry};
  } else if (!isValid) {
    value = PhoneValue{selectedCountry, dialCode, std::nullopt};
  }
}

void LoginPhoneEntry::onCountryDetected(const QString &countryCode) {
  selectedCountry = countryCode;
  // Only an entry marked valid keeps its dial code and number when a country is detected.
  if (valid) {
    // An empty number is kept as none.
    const bool hasNumber = value.number && !value.number->isEmpty();
    value = PhoneValue{countryCode, value.dialCode, hasNumber ? value.number : std::nullopt};
  } else {
    value = PhoneValue{countryCode, std::nullopt, std::nullopt};
  }
}

void LoginPhoneEntry::restoreCountry(const QString &countryCode) {
  selectedCountry = countryCode;
  value = PhoneValue{countryCode, std::nullopt, std::nullopt};
}

void LoginPhoneEntry::restoreNumber(const QString &countryCode, const QString &dial, const QString &number) {
  value = PhoneValue{countryCode, dial, number};
  selectedCountry = countryCode;
  valid = true;
}

void LoginPhoneEntry::restoreFailed() {
  value = PhoneValue{selectedCountry, std::nullopt, std::nullopt};
  valid = false;
}

std::optional<QString> LoginPhoneEntry::numberToSend() const {
  if (!value.number || value.number->isEmpty()) return std::nullopt;
  return value.number;
}

}  // namespace tarvolo
