/*
 * Turns search filters and fund summaries into what the ETF explorer shows: match texts, the
 * filters in force, the grid's measures and the figures, badges and labels of a result card. The
 * functions keep no state, so the same input gives the same output. Several of them are chains of
 * tests in which the first hit wins, which makes the order of the lines part of the rule. Missing
 * figures come out as "--" or "Limited data", while labels that may be left out are returned as an
 * empty optional.
 */
#include "features/etf/models/etf_explorer_rules.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvolo::etf {

namespace palette = style::palette;

// An unknown total gives false, so a caller that gets true may read the total without another
// check. A total of 0 passes and leads to the "No matches" texts.
bool showMatchSummary(int activeFilterCount, std::optional<int> total) {
  return activeFilterCount >= 1 && total && *total <= 50;
}

QString matchSummaryText(int total) {
  if (total == 0) return QStringLiteral("No matches found for your current screen.");
  if (total == 1) return QStringLiteral("1 ETF matches your current screen.");
  return QStringLiteral("%1 ETFs match your current screen.").arg(total);
}

QString matchCountLabel(int total) {
  if (total == 0) return QStringLiteral("No matches");
  if (total == 1) return QStringLiteral("1 match");
  return QStringLiteral("%1 matches").arg(total);
}

// A count of 0 reads "0 filters active"; the explorer screen hides its badge in that case.
QString activeFiltersLabel(int count) {
  return count == 1 ? QStringLiteral("1 filter active") : QStringLiteral("%1 filters active").arg(count);
}

QString heroFiltersLine(int count) { return QStringLiteral("%1 filters active").arg(count); }

std::optional<double> parseDecimal(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  // "inf" and "nan" parse with ok set, so the finite test is what keeps them out of the filters.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The typed texts replace the values in `base`, even when a field is blank: a limit set in
// `base.maxExpenseRatio` alone is lost here. Sorting, asset class, exposures and the overlap and
// valuation limits pass through from `base`.
EtfSearchFilters currentFilters(const EtfSearchFilters &base, const ExplorerTexts &texts) {
  EtfSearchFilters filters = base;
  filters.query = texts.query;
  const QString issuer = texts.issuer.trimmed();
  const QString domicile = texts.domicile.trimmed();
  // The explicit optional is needed because nullopt and QString have no common type for the ?:
  // operator.
  filters.issuer = issuer.isEmpty() ? std::nullopt : std::optional<QString>(issuer);
  filters.country = domicile.isEmpty() ? std::nullopt : std::optional<QString>(domicile);
  filters.maxExpenseRatio = parseDecimal(texts.maxExpenseRatio);
  filters.minAum = parseDecimal(texts.minAum);
  return filters;
}

// The two numbers count by presence, not by value, so a typed limit of 0 is an applied filter. An
// optional text that holds an empty string counts as not set.
bool advancedFiltersApplied(const EtfSearchFilters &f) {
  const auto present = [](const std::optional<QString> &v) { return v && !v->isEmpty(); };
  return f.sortBy != QLatin1String("marketCap") || present(f.assetClass) || f.maxExpenseRatio || f.minAum ||
         present(f.issuer) || present(f.country) || !f.sectorExposures.isEmpty() || !f.countryExposures.isEmpty();
}

// The column count comes from the width, then the result count caps it, and the gaps are taken off
// before dividing. Width 1100 with ten results gives 3 columns of (1100 - 32) / 3 = 356, so 468
// high; with two results it gives 2 columns of 542, so 396 high.
GridLayout gridLayout(int width, int results) {
  GridLayout layout;
  int columns = width >= 1100 ? 3 : width >= 720 ? 2 : 1;
  // No results are treated as one, which keeps the divisor below from being 0.
  columns = std::max(1, std::min(columns, std::max(results, 1)));
  layout.columns = columns;
  const double w = double(width - kGridGap * (columns - 1)) / columns;
  // Rounding down keeps tiles and gaps together within the width; a width too small for its gaps
  // ends at 0 instead of a negative size.
  layout.tileWidth = std::max(0, int(std::floor(w)));
  layout.tileHeight = w >= 360 ? 396 : w >= 330 ? 468 : 492;
  return layout;
}

// The first rule that fits wins: strategy label, low fee, unfinished screening, overlap, then
// asset class. A fund with an expense ratio of 0.20 and an overlap of 80 therefore shows "Low
// fee", not "High overlap".
std::optional<StatusBadge> statusBadge(const EtfSummary &s) {
  const EtfScreeningSummary &sc = s.screening;
  const EtfValuationTilt &tilt = sc.valuationTilt;
  if (s.strategyLabel && !s.strategyLabel->trimmed().isEmpty())
    return StatusBadge{*s.strategyLabel, palette::kEtfLoss, palette::kWhite};
  if (s.expenseRatio && *s.expenseRatio <= 0.25) return StatusBadge{QStringLiteral("Low fee"), palette::kEtfLowFee, palette::kEtfOnAccent};
  if (!sc.ready) {
    // Any share above 0 in the three tilt figures shows that part of the screening has arrived.
    if (tilt.undervaluedPct + tilt.fairValuePct + tilt.overvaluedPct > 0)
      return StatusBadge{QStringLiteral("Partial data"), palette::kEtfSyncing, palette::kWhite};
    return StatusBadge{QStringLiteral("Syncing"), palette::kEtfSyncing, palette::kWhite};
  }
  // Both limits are inclusive: 75 is high and 25 is low. Values between them fall through to the
  // asset class.
  if (sc.portfolioOverlapPct >= 75) return StatusBadge{QStringLiteral("High overlap"), palette::kEtfHighOverlap, palette::kWhite};
  if (sc.portfolioOverlapPct <= 25) return StatusBadge{QStringLiteral("Low overlap"), palette::kEtfLowFee, palette::kEtfOnAccent};
  if (s.assetClass && !s.assetClass->isEmpty()) return StatusBadge{s.assetClass->toUpper(), palette::kEtfBlue, palette::kWhite};
  return std::nullopt;
}

std::optional<QString> domicileFlag(const QString &country) {
  // The names have to be lower case, as the lookup compares them with the lower-cased input.
  static const std::pair<const char *, const char *> kCountries[] = {
      {"us", "US"}, {"usa", "US"}, {"united states", "US"}, {"united states of america", "US"},
      {"uk", "GB"}, {"gb", "GB"}, {"great britain", "GB"}, {"united kingdom", "GB"},
      {"ie", "IE"}, {"ireland", "IE"}, {"ca", "CA"}, {"canada", "CA"}, {"de", "DE"}, {"germany", "DE"},
      {"fr", "FR"}, {"france", "FR"}, {"ch", "CH"}, {"switzerland", "CH"}, {"lu", "LU"}, {"luxembourg", "LU"},
      {"nl", "NL"}, {"netherlands", "NL"}, {"jp", "JP"}, {"japan", "JP"}, {"cn", "CN"}, {"china", "CN"},
      {"hk", "HK"}, {"hong kong", "HK"}, {"sg", "SG"}, {"singapore", "SG"}, {"au", "AU"}, {"australia", "AU"},
      {"in", "IN"}, {"india", "IN"}, {"kr", "KR"}, {"south korea", "KR"}, {"korea", "KR"}, {"tw", "TW"},
      {"taiwan", "TW"}, {"se", "SE"}, {"sweden", "SE"}, {"no", "NO"}, {"norway", "NO"}, {"dk", "DK"},
      {"denmark", "DK"}, {"fi", "FI"}, {"finland", "FI"}, {"it", "IT"}, {"italy", "IT"}, {"es", "ES"},
      {"spain", "ES"}, {"br", "BR"}, {"brazil", "BR"}, {"mx", "MX"}, {"mexico", "MX"}, {"be", "BE"},
      {"belgium", "BE"}, {"at", "AT"}, {"austria", "AT"},
  };
  const QString trimmed = country.trimmed();
  const QString lower = trimmed.toLower();
  QString code;
  for (const auto &[name, iso] : kCountries) {
    if (lower == QLatin1String(name)) {
      code = QString::fromLatin1(iso);
      break;
    }
  }
  // The table is asked first so that "uk" becomes GB; this fallback alone would build the flag
  // from the letters U and K.
  if (code.isEmpty() && trimmed.size() == 2) code = trimmed.toUpper();
  if (code.isEmpty()) return std::nullopt;
  QString flag;
  for (const QChar c : code) {
    // Moves a capital letter to its Unicode regional indicator, two of which form a flag. For
    // "IE", I (73) becomes 127470 and E (69) becomes 127466. These points lie above 16 bits, hence
    // char32_t and fromUcs4.
    const char32_t point = char32_t(c.unicode()) + 127397;
    flag += QString::fromUcs4(&point, 1);
  }
  return flag;
}

// The text behind the flag keeps the case it came in, so "ie" stays "ie" although the flag is
// found through a normalised form.
QString domicileLabel(const QString &country) {
  const QString trimmed = country.trimmed();
  const auto flag = domicileFlag(country);
  return flag ? *flag + QLatin1Char(' ') + trimmed : trimmed;
}

std::optional<QString> distributionLabel(const std::optional<QString> &type) {
  if (!type) return std::nullopt;
  const QString t = type->trimmed().toLower();
  if (t == QLatin1String("accumulating")) return QStringLiteral("Accumulating");
  if (t == QLatin1String("distributing")) return QStringLiteral("Distributing");
  return std::nullopt;
}

namespace {
// Issuer and name are searched as one lower-cased text, so a fund without an issuer can still be
// recognised by its name. Words passed to containsAny have to be lower case to match.
QString matchText(const EtfSummary &s) { return (s.issuer.value_or(QString()) + QLatin1Char(' ') + s.name).toLower(); }
bool containsAny(const QString &text, std::initializer_list<const char *> words) {
  return std::any_of(words.begin(), words.end(), [&](const char *w) { return text.contains(QLatin1String(w)); });
}
}  // namespace

// Known issuers get a fixed short form; otherwise the ticker's first letter is used, so "qqq"
// gives "Q", and "?" stands in for a blank ticker.
QString issuerShortLabel(const EtfSummary &s) {
  const QString m = matchText(s);
  if (containsAny(m, {"spdr", "state street"})) return QStringLiteral("SPDR");
  if (containsAny(m, {"ishares", "blackrock"})) return QStringLiteral("iS");
  if (containsAny(m, {"vanguard"})) return QStringLiteral("VG");
  if (containsAny(m, {"invesco"})) return QStringLiteral("INV");
  if (containsAny(m, {"schwab"})) return QStringLiteral("SCH");
  const QString ticker = s.ticker.trimmed().toUpper();
  return ticker.isEmpty() ? QStringLiteral("?") : ticker.left(1);
}

// The tests run from top to bottom and stop at the first match, so moving a line changes the
// colours of a fund whose text contains words from two of them.
palette::IssuerGradient issuerPalette(const EtfSummary &s) {
  const QString m = matchText(s);
  if (containsAny(m, {"vanguard"})) return palette::kIssuerVanguard;
  if (containsAny(m, {"ishares", "blackrock"})) return palette::kIssuerIShares;
  if (containsAny(m, {"spdr", "state street"})) return palette::kIssuerSpdr;
  if (containsAny(m, {"invesco"})) return palette::kIssuerInvesco;
  if (containsAny(m, {"schwab"})) return palette::kIssuerSchwab;
  if (containsAny(m, {"wisdomtree"})) return palette::kIssuerWisdomTree;
  if (containsAny(m, {"vaneck"})) return palette::kIssuerVanEck;
  if (containsAny(m, {"first trust"})) return palette::kIssuerFirstTrust;
  if (containsAny(m, {"global x"})) return palette::kIssuerGlobalX;
  if (containsAny(m, {"xtrackers", "dws"})) return palette::kIssuerXtrackers;
  if (containsAny(m, {"amundi"})) return palette::kIssuerAmundi;
  if (containsAny(m, {"pimco"})) return palette::kIssuerPimco;
  if (containsAny(m, {"franklin", "templeton"})) return palette::kIssuerFranklin;
  return palette::kIssuerOther;
}

QString priceText(const EtfSummary &s) {
  if (!s.price) return kAbsent;
  return formatCurrency(*s.price, {.currencyCode = s.currency});
}

QString expenseRatioText(std::optional<double> ratio) {
  return formatPercent(ratio, {.empty = kAbsent});
}

QString aumText(const EtfSummary &s) {
  if (!s.assetsUnderManagement) return kAbsent;
  return formatCurrency(s.assetsUnderManagement->toDouble(), {.compact = true, .currencyCode = s.currency});
}

QString overlapText(const EtfScreeningSummary &sc) {
  if (!sc.portfolioOverlapAvailable) return QStringLiteral("Limited data");
  return formatPercent(sc.portfolioOverlapPct, {.decimals = 1, .empty = kAbsent});
}

// Scales percent to the bar's range, so 12.5 becomes 0.125 and 130 stops at 1. The finite test is
// needed because std::clamp would hand a NaN through.
double overlapFill(const EtfScreeningSummary &sc) {
  if (!sc.portfolioOverlapAvailable || !std::isfinite(sc.portfolioOverlapPct)) return 0;
  return std::clamp(sc.portfolioOverlapPct / 100.0, 0.0, 1.0);
}

std::pair<QString, QString> tiltTexts(const EtfValuationTilt &t) {
  // Written as "not above 0" instead of "at most 0" so that a NaN sum also ends in "Limited data".
  if (!(t.undervaluedPct + t.fairValuePct + t.overvaluedPct > 0))
    return {QStringLiteral("Limited data"), QStringLiteral("Limited data")};
  return {formatPercent(t.overvaluedPct, {.decimals = 1}), formatPercent(t.undervaluedPct, {.decimals = 1})};
}

}  // namespace tarvolo::etf
