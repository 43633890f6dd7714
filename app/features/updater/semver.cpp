/*
 * Parses, orders and prints semantic versions. SemVer::parse cuts the build part and then the
 * pre-release off the end, leaving three numbers, and returns nullopt at the first broken rule.
 * SemVer::compare relies on those rules, above all on numeric identifiers having no leading zeros,
 * so a SemVer filled in by hand has to keep them too.
 */
#include "features/updater/semver.h"

#include <algorithm>
#include <limits>

namespace tarvolo {

namespace {

bool isIdentifierChar(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-');
}

bool isAllDigits(QStringView s) {
  // QChar::isDigit also accepts digits of other scripts; the bound of 128 leaves only 0 to 9,
  // which the subtraction of '0' in semverNumber needs.
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

// A numeric part: digits only, no leading zero unless it is "0" itself.
std::optional<quint64> semverNumber(QStringView s) {
  if (!isAllDigits(s)) return std::nullopt;
  if (s.size() > 1 && s.front() == QLatin1Char('0')) return std::nullopt;
  quint64 value = 0;
  for (QChar c : s) {
    const quint64 digit = quint64(c.unicode() - '0');
    // Tests for overflow before multiplying. The maximum is 18446744073709551615: with value
    // 1844674407370955161 a next digit of 5 still fits, while 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (value > (std::numeric_limits<quint64>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<QStringList> semverIdentifiers(QStringView s, bool preRelease) {
  QStringList out;
  // split keeps empty pieces, so "beta..2" or nothing at all after the separator is refused here.
  for (QStringView id : s.split(QLatin1Char('.'))) {
    if (id.isEmpty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) return std::nullopt;
    // Leading zeros are refused only in a pre-release: "1.0.0-007" fails, but "1.0.0+007" and
    // "1.0.0-0a" pass.
    if (preRelease && isAllDigits(id) && id.size() > 1 && id.front() == QLatin1Char('0')) return std::nullopt;
    out.append(id.toString());
  }
  return out;
}

// Numeric identifiers are never converted, so they may be longer than a quint64 can hold: "9"
// comes before "10" because it is shorter.
int compareIdentifier(const QString &a, const QString &b) {
  const bool an = isAllDigits(a);
  const bool bn = isAllDigits(b);
  if (an && bn) {
    // Equal-length digit strings without leading zeros compare as numbers.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (an != bn) return an ? -1 : 1;  // numeric identifiers come first
  const int c = a.compare(b);        // ASCII order
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::optional<SemVer> SemVer::parse(QStringView text) {
  SemVer v;
  QStringView rest = text;
  // The build part has to go first because it may contain a dash: in "1.2.3+a-b", searching for
  // the dash first would take "b" for a pre-release. A second plus sign ends up in the build text
  // and is refused as a character.
  if (const auto plus = rest.indexOf(QLatin1Char('+')); plus >= 0) {
    auto build = semverIdentifiers(rest.mid(plus + 1), false);
    if (!build) return std::nullopt;
    v.build = *build;
    rest = rest.left(plus);
  }
  if (const auto dash = rest.indexOf(QLatin1Char('-')); dash >= 0) {
    auto pre = semverIdentifiers(rest.mid(dash + 1), true);
    if (!pre) return std::nullopt;
    v.preRelease = *pre;
    rest = rest.left(dash);
  }
  const auto parts = rest.split(QLatin1Char('.'));
  if (parts.size() != 3) return std::nullopt;
  const auto major = semverNumber(parts[0]);
  const auto minor = semverNumber(parts[1]);
  const auto patch = semverNumber(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

// For example, 1.0.0-beta.2 comes before 1.0.0-beta.10, and both before 1.0.0. A result of 0 is
// weaker than operator==, which also compares the build parts.
int SemVer::compare(const SemVer &a, const SemVer &b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A pre-release comes before the release of the same numbers.
  if (a.preRelease.isEmpty() || b.preRelease.isEmpty()) {
    if (a.preRelease.isEmpty() == b.preRelease.isEmpty()) return 0;
    return a.preRelease.isEmpty() ? 1 : -1;
  }
  const auto n = std::min(a.preRelease.size(), b.preRelease.size());
  for (qsizetype i = 0; i < n; ++i) {
    if (const int c = compareIdentifier(a.preRelease[i], b.preRelease[i])) return c;
  }
  // The shared identifiers are all equal, so the longer list comes later: "beta" before "beta.1".
  if (a.preRelease.size() == b.preRelease.size()) return 0;
  return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

QString SemVer::toString() const {
  QString s = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
  if (!preRelease.isEmpty()) s += QLatin1Char('-') + preRelease.join(QLatin1Char('.'));
  if (!build.isEmpty()) s += QLatin1Char('+') + build.join(QLatin1Char('.'));
  return s;
}

}  // namespace tarvolo
