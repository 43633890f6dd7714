#pragma once

#include "models/etf/etf_search_filters.h"
#include "models/etf/etf_summary_model.h"
#include "style/etf_palette.h"

#include <QString>

#include <optional>

namespace tarvolo::etf {

// ---- explorer texts ----

// One filter active or more, a known total of at most 50.
bool showMatchSummary(int activeFilterCount, std::optional<int> total);
// "No matches found for your current screen.", "1 ETF matches your current
// screen.", "N ETFs match your current screen.".
QString matchSummaryText(int total);
// "No matches", "1 match", "N matches".
QString matchCountLabel(int total);
// "1 filter active", "N filters active".
QString activeFiltersLabel(int count);
// The hero's line: "N filters active" for every count.
QString heroFiltersLine(int count);

// The filters of the moment: `base` with the five typed texts in place (the
// query as typed; issuer and domicile trimmed, absent when empty; the two
// numbers read from their trimmed texts, absent when empty or no number).
struct ExplorerTexts {
  QString query;
  QString issuer;
  QString domicile;
  QString maxExpenseRatio;
  QString minAum;
};
EtfSearchFilters currentFilters(const EtfSearchFilters &base, const ExplorerTexts &texts);
// A decimal number typed in a field ("0.250" reads 0.25); none when blank or no number.
std::optional<double> parseDecimal(const QString &text);

// Sort, asset class, TER, AUM, issuer, domicile or an exposure narrowed.
bool advancedFiltersApplied(const EtfSearchFilters &filters);

// ---- the result grid ----
struct GridLayout {
  int columns = 1;
  int tileWidth = 0;
  int tileHeight = 396;
};
inline constexpr int kGridGap = 16;
// 3 columns from 1100, 2 from 720, else 1, never more than the results;
// tiles 396 high from a column of 360, 468 from 330, else 492.
GridLayout gridLayout(int width, int results);

// ---- the result card ----
struct StatusBadge {
  QString label;
  style::Argb background;
  style::Argb text;
};
std::optional<StatusBadge> statusBadge(const EtfSummary &summary);
// "🇮🇪 Ireland" for a known or two-letter country, the trimmed text otherwise.
QString domicileLabel(const QString &country);
std::optional<QString> domicileFlag(const QString &country);
// "Accumulating", "Distributing" or none.
std::optional<QString> distributionLabel(const std::optional<QString> &type);
QString issuerShortLabel(const EtfSummary &summary);
style::palette::IssuerGradient issuerPalette(const EtfSummary &summary);
// The card's figures.
QString priceText(const EtfSummary &summary);
QString expenseRatioText(std::optional<double> ratio);
QString aumText(const EtfSummary &summary);
// "Limited data" without overlap; else "12.5%"; the bar's fill 0..1.
QString overlapText(const EtfScreeningSummary &screening);
double overlapFill(const EtfScreeningSummary &screening);
// The two tiles: {overvalued, undervalued}; "Limited data" without a tilt.
std::pair<QString, QString> tiltTexts(const EtfValuationTilt &tilt);

// "--", the ETF screens' absent figure.
inline const QString kAbsent = QStringLiteral("--");

}  // namespace tarvolo::etf
