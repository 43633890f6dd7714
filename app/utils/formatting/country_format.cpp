/*
 * Turns free country text into a display name, an alpha-2 code and a flag. formatCountry reduces
 * the text to an upper-case key, tries the aliases, then the alpha-2, alpha-3 and name tables, and
 * falls back to the text itself when none of them knows it. The tables sit in one static object
 * that is filled on first use and only read afterwards. Lookups work only while stored keys have
 * the same normalized form as the key being sought. Flags are computed from the letters of the
 * code, without consulting the tables.
 */
#include "utils/formatting/country_format.h"

#include <QHash>
#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tarvolo {

namespace {

// The length is passed because ICU's buffer need not end in a null character. The QString copies
// the characters, so it outlives `s`.
QString fromIcu(const icu::UnicodeString &s) { return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length()); }

// Trimmed, every run of white space one blank.
QString collapse(const QString &text) { return text.simplified(); }
QString normalizedKey(const QString &text) { return collapse(text).toUpper(); }

// Accepts plain ASCII capitals only, so an accented letter or a digit fails even when the length
// is right.
bool isUpperLetters(const QString &s, qsizetype n) {
  if (s.size() != n) return false;
  for (QChar c : s) {
    if (c.unicode() < u'A' || c.unicode() > u'Z') return false;
  }
  return true;
}

struct CountryTables {
  QHash<QString, CountryDisplay> byAlpha2;
  QHash<QString, CountryDisplay> byAlpha3;
  QHash<QString, CountryDisplay> byName;
  QHash<QString, CountryDisplay> aliases;
  QHash<QString, QString> nameOverrides;
};

// Built once, at first use, from ICU's ISO 3166 data and English names.
const CountryTables &tables() {
  static const CountryTables t = [] {
    CountryTables t;
    const icu::Locale english = icu::Locale::getEnglish();
    for (const char *const *code = icu::Locale::getISOCountries(); *code; ++code) {
      // An empty language with a region code makes a locale that stands for the country alone.
      const icu::Locale region("", *code);
      icu::UnicodeString name;
      region.getDisplayCountry(english, name);
      const QString alpha2 = QString::fromLatin1(*code).toUpper();
      const CountryDisplay display{collapse(fromIcu(name)), alpha2};
      t.byAlpha2.insert(alpha2, display);
      const QString alpha3 = QString::fromLatin1(region.getISO3Country()).toUpper();
      // ICU returns an empty string where it has no three-letter code; the test keeps an empty key
      // out of the table.
      if (!alpha3.isEmpty()) t.byAlpha3.insert(alpha3, display);
      t.byName.insert(normalizedKey(display.name), display);
    }
    // Keys are stored as written, so a new one must already be in normalizedKey's form: upper case
    // with single blanks. An empty `code` becomes no code at all, which formatCountry reads as
    // "Unknown".
    const auto alias = [&](const char *key, const char *code, const char *name) {
      t.aliases.insert(QString::fromLatin1(key),
                       CountryDisplay{QString::fromLatin1(name), *code ? std::optional<QString>(QString::fromLatin1(code)) : std::nullopt});
    };
    alias("UK", "GB", "United Kingdom");
    alias("U.K.", "GB", "United Kingdom");
    alias("GREAT BRITAIN", "GB", "United Kingdom");
    alias("UNITED KINGDOM", "GB", "United Kingdom");
    alias("UNITED STATES", "US", "United States");
    alias("UNITED STATES OF AMERICA", "US", "United States");
    alias("U.S.", "US", "United States");
    alias("KOREA", "KR", "South Korea");
    alias("SOUTH KOREA", "KR", "South Korea");
    alias("KOREA, REPUBLIC OF", "KR", "South Korea");
    alias("REPUBLIC OF KOREA", "KR", "South Korea");
    alias("TURKEY", "TR", "Turkey");
    alias("TURKIYE", "TR", "Turkey");
    alias("UAE", "AE", "United Arab Emirates");
    alias("U.A.E.", "AE", "United Arab Emirates");
    alias("UNKNOWN", "", "Unknown");
    // Names that win over ICU's own for these codes. "GBR" is found by alpha-3, carries the code
    // "GB", and so reads "United Kingdom" whatever ICU calls it.
    t.nameOverrides = {{"US", "United States"}, {"GB", "United Kingdom"}, {"KR", "South Korea"}, {"TR", "Turkey"}};
    return t;
  }();
  return t;
}

}  // namespace

std::optional<QString> CountryDisplay::flag() const { return flagForCountryCode(code); }

std::optional<CountryDisplay> formatCountry(const std::optional<QString> &text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const QString key = normalizedKey(trimmed);
  const CountryTables &t = tables();

  // Aliases go first because some look like codes: "UK" is not the ISO code, and without this step
  // it would reach the two-letter fallback and keep "UK" as its code instead of "GB".
  if (const auto alias = t.aliases.constFind(key); alias != t.aliases.constEnd()) {
    if (!alias->code) return CountryDisplay{QStringLiteral("Unknown"), std::nullopt};
    return *alias;
  }
  // Points into the static tables, which no longer change once built, so the pointer stays valid.
  const CountryDisplay *hit = nullptr;
  for (const auto *table : {&t.byAlpha2, &t.byAlpha3, &t.byName}) {
    if (const auto it = table->constFind(key); it != table->constEnd()) {
      hit = &*it;
      break;
    }
  }
  if (hit) {
    if (hit->code) {
      if (const auto o = t.nameOverrides.constFind(*hit->code); o != t.nameOverrides.constEnd() && *o != hit->name) {
        return CountryDisplay{*o, hit->code};
      }
    }
    return *hit;
  }
  // Unlisted codes are shown as they are. Two letters also serve as the code, so a flag can still
  // be made; three letters cannot, so they carry none.
  if (isUpperLetters(key, 2)) return CountryDisplay{key, key};
  if (isUpperLetters(key, 3)) return CountryDisplay{key, std::nullopt};
  // Uses `trimmed` rather than `key`, because the key has lost the casing that titleCaseCountry
  // inspects.
  return CountryDisplay{titleCaseCountry(trimmed), std::nullopt};
}

QString titleCaseCountry(const QString &text) {
  const QString collapsed = collapse(text);
  // Mixed case is taken as deliberate and kept. Only text that is all upper or all lower case is
  // recased: "GUINEA-BISSAU" becomes "Guinea-Bissau".
  if (collapsed != collapsed.toUpper() && collapsed != collapsed.toLower()) return collapsed;
  QStringList words;
  for (const QString &word : collapsed.split(u' ')) {
    QStringList parts;
    for (const QString &part : word.split(u'-')) {
      // Doubled or outer hyphens yield empty parts; keeping them lets the join restore the same
      // hyphens.
      parts << (part.isEmpty() ? part : part.left(1).toUpper() + part.mid(1).toLower());
    }
    words << parts.join(u'-');
  }
  return words.join(u' ');
}

std::optional<QString> flagForCountryCode(const std::optional<QString> &code) {
  if (!code) return std::nullopt;
  const QString c = code->trimmed().toUpper();
  if (!isUpperLetters(c, 2)) return std::nullopt;
  QString flag;
  for (QChar letter : c) {
    // The offset is the distance from 'A' (65) to the regional indicator symbol A (U+1F1E6,
    // 127462). 'G' is 71, giving 127468, U+1F1EC. These lie beyond 16 bits, so fromUcs4 writes
    // each as a surrogate pair.
    const char32_t point = static_cast<char32_t>(letter.unicode()) + 127397;
    flag += QString::fromUcs4(&point, 1);
  }
  return flag;
}

}  // namespace tarvolo
