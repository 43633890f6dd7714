/*
 * Serves the phone field with a sorted country list, a search over it, and the reading and
 * formatting of numbers. The list is built once, on first use, from libphonenumber's regions and
 * ICU's English names; lookup and search walk that shared list. Parsing and formatting go through
 * the shared PhoneNumberUtil, while passesPhoneEntryRule and phoneDigits look at characters only.
 */
#include "features/auth/login/models/phone_number_rules.h"

#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumberutil.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QHash>

#include <algorithm>
#include <memory>
#include <set>

namespace tarvolo {

namespace {

// Both types hold UTF-16, so the buffer is copied as it is; the length is passed because the
// buffer need not be zero-terminated.
QString phoneFromIcu(const icu::UnicodeString &s) {
  return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

i18n::phonenumbers::PhoneNumberUtil &phoneUtil() { return *i18n::phonenumbers::PhoneNumberUtil::GetInstance(); }

QString englishRegionName(const std::string &region) {
  icu::UnicodeString name;
  icu::Locale("", region.c_str()).getDisplayCountry(icu::Locale::getEnglish(), name);
  const QString text = phoneFromIcu(name);
  // ICU answers the code itself when it has no name.
  return text == QString::fromStdString(region) ? QString() : text;
}

}  // namespace

const QStringList &preferredPhoneCountryCodes() {
  static const QStringList codes = {"US", "GB", "CA", "DE", "FR", "IT", "AT", "AU", "CH", "SE",
                                    "JP", "SG", "BE", "DK", "NL", "NZ", "CN", "NO", "PL", "ES"};
  return codes;
}

bool isPreferredPhoneCountry(const QString &code) { return preferredPhoneCountryCodes().contains(code.toUpper()); }

bool phoneCountryBefore(const PhoneCountry &a, const PhoneCountry &b) {
  if (a.name.isEmpty() != b.name.isEmpty()) return b.name.isEmpty();
  const bool preferredA = isPreferredPhoneCountry(a.code);
  const bool preferredB = isPreferredPhoneCountry(b.code);
  if (preferredA != preferredB) return preferredA;
  // Names compare by code unit, not by locale, so among the other countries "Åland Islands" comes
  // after "Zimbabwe".
  return a.name < b.name;
}

const QList<PhoneCountry> &phoneCountries() {
  static const QList<PhoneCountry> countries = [] {
    std::set<std::string> regions;
    phoneUtil().GetSupportedRegions(&regions);
    QList<PhoneCountry> list;
    for (const std::string &region : regions) {
      const int dial = phoneUtil().GetCountryCodeForRegion(region);
      // Regions without a calling code are left out.
      if (dial <= 0) continue;
      list.append({QString::fromStdString(region), englishRegionName(region), QStringLiteral("+") + QString::number(dial)});
    }
    std::stable_sort(list.begin(), list.end(), &phoneCountryBefore);
    return list;
  }();
  return countries;
}

std::optional<PhoneCountry> phoneCountry(const QString &code) {
  const QString upper = code.trimmed().toUpper();
  for (const PhoneCountry &country : phoneCountries())
    if (country.code == upper) return country;
  return std::nullopt;
}

QList<PhoneCountry> searchPhoneCountries(const QString &query) {
  const QString q = query.trimmed();
  if (q.isEmpty()) return phoneCountries();
  // With the plus added, bare digits match from the start of the dial code: "4" finds +44 and +49
  // but not +34. A word such as "ger" becomes "+ger", which starts no dial code, so only names can
  // match.
  const QString dial = q.startsWith(QLatin1Char('+')) ? q : QStringLiteral("+") + q;
  QList<PhoneCountry> found;
  for (const PhoneCountry &country : phoneCountries()) {
    if (country.name.contains(q, Qt::CaseInsensitive) || country.dialCode.startsWith(dial)) found.append(country);
  }
  return found;
}

bool passesPhoneEntryRule(const QString &text) {
  if (text.isEmpty()) return false;
  int digits = 0;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
    } else if (!(c == QLatin1Char('+') || c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')') ||
                 c == QLatin1Char('.') || c == QLatin1Char('-'))) {
      return false;  // letters and everything else
    }
  }
  // "+4" fails with one digit, "(03" passes with two.
  return digits >= 2;
}

QString phoneDigits(const QString &text) {
  QString out;
  const QString trimmed = text.trimmed();
  // Only a leading plus survives: " +49 (30)" gives "+4930", while "0+49" gives "049".
  if (trimmed.startsWith(QLatin1Char('+'))) out.append(QLatin1Char('+'));
  for (QChar c : trimmed)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

std::optional<ParsedPhoneNumber> parsePhoneNumber(const QString &text, const QString &region) {
  using i18n::phonenumbers::PhoneNumber;
  using i18n::phonenumbers::PhoneNumberUtil;
  PhoneNumber number;
  const std::string regionCode = region.trimmed().toUpper().toStdString();
  // ZZ is the library's unknown region; with it only a number in international form can be read,
  // as no country supplies the calling code.
  if (phoneUtil().Parse(text.toStdString(), regionCode.empty() ? "ZZ" : regionCode, &number) !=
      PhoneNumberUtil::NO_PARSING_ERROR)
    return std::nullopt;
  ParsedPhoneNumber parsed;
  std::string numberRegion;
  phoneUtil().GetRegionCodeForNumber(number, &numberRegion);
  // A number tied to no region, or to the non-geographic 001, names no country, so the caller's
  // region stands in; that one may be empty.
  if (numberRegion.empty() || numberRegion == "ZZ" || numberRegion == "001") numberRegion = regionCode;
  parsed.countryCode = QString::fromStdString(numberRegion);
  parsed.dialCode = QStringLiteral("+") + QString::number(number.country_code());
  std::string formatted;
  phoneUtil().Format(number, PhoneNumberUtil::E164, &formatted);
  parsed.e164 = QString::fromStdString(formatted);
  formatted.clear();
  phoneUtil().Format(number, PhoneNumberUtil::NATIONAL, &formatted);
  parsed.national = QString::fromStdString(formatted);
  // Reading and validity are separate: a text can parse and still come back with valid set to
  // false.
  parsed.valid = phoneUtil().IsValidNumber(number);
  return parsed;
}

QString formatPhoneAsYouType(const QString &text, const QString &region) {
  const QString digits = phoneDigits(text);
  std::unique_ptr<i18n::phonenumbers::AsYouTypeFormatter> formatter(
      phoneUtil().GetAsYouTypeFormatter(region.trimmed().toUpper().toStdString()));
  std::string result;
  // InputDigit rewrites result with the whole text so far, so the last call leaves the final form;
  // without digits it stays empty. phoneDigits has left only ASCII, so the Latin-1 conversion
  // loses nothing.
  for (QChar c : digits) formatter->InputDigit(char(c.toLatin1()), &result);
  return QString::fromStdString(result);
}

}  // namespace tarvolo
