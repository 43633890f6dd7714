/*
 * Reads a series of analyst upgrades and downgrades per week or month. The table's one custom
 * field takes the interval and the list together, since the interval decides how each entry's
 * period text is understood. Each object in the list goes to AnalystRatingTrendEntry::fromJson(),
 * which passes its period to periodFromText() to get a start date. The interval itself is not kept
 * in the result.
 */
#include "models/actors/analyst_rating_trend_model.h"

#include "models/common/number_text.h"
#include "models/common/record_table_impl.h"
#include "models/trade/record_rules.h"

#include <QStringList>

namespace tarvolo {

namespace {
std::optional<std::int64_t> trendPeriodInteger(const QString &text) { return parseInt64Literal(text.toStdString()); }

// Periods are kept trendPeriodWithin the years a date can hold; anything beyond has no period.
constexpr std::int64_t kTrendMaxYear = 275760;
// 10000 years times 52 weeks.
constexpr std::int64_t kTrendMaxWeeks = 520000;   // ten thousand years
// 10000 years times 12 months, which also keeps the later narrowing to int within range.
constexpr std::int64_t kTrendMaxMonths = 120000;  // ten thousand years
// Both ends are inclusive, and zero and negative values pass, so this bounds the arithmetic but
// does not check for a real calendar week or month.
bool trendPeriodWithin(std::int64_t v, std::int64_t limit) { return v >= -limit && v <= limit; }
}  // namespace

// The forms are tried from the narrowest to the widest. A week text under another interval, such
// as "2024-W10" with "month", fails the month reading because "W10" is no integer, and ends at the
// ISO parser.
std::optional<DateTime> AnalystRatingTrendEntry::periodFromText(const QString &p, const QString &interval) {
  if (p.isEmpty()) return std::nullopt;
  if (interval == QLatin1String("week") && p.contains(QLatin1String("-W"))) {
    const QStringList parts = p.split(QStringLiteral("-W"));
    // More than one "-W" gives more than two parts, which is rejected here without trying the
    // other forms.
    if (parts.size() != 2) return std::nullopt;
    const auto year = trendPeriodInteger(parts[0]);
    const auto week = trendPeriodInteger(parts[1]);
    // The range check must come before the multiplication below. For "2024-W10" the offset is (10
    // - 1) * 7 = 63 days after 1 January 2024; week 1 starts on 1 January whatever its weekday, so
    // these are not ISO weeks.
    if (!year || !week || !trendPeriodWithin(*year, kTrendMaxYear) || !trendPeriodWithin(*week, kTrendMaxWeeks)) return std::nullopt;
    // Whole weeks of elapsed time from local midnight of 1 January.
    return DateTime::local(*year, 1, 1).addDays((*week - 1) * 7);
  }
  // Also reached with interval "week" when the text has no "-W". Parts after the second are
  // ignored: "2024-03-15" gives 1 March 2024.
  if (p.contains(QLatin1Char('-'))) {
    const QStringList parts = p.split(QLatin1Char('-'));
    if (parts.size() >= 2) {
      const auto year = trendPeriodInteger(parts[0]);
      const auto month = trendPeriodInteger(parts[1]);
      if (year && month) {
        // Integers out of range end the search with no period; only parts that are not integers go
        // on to the ISO parser.
        if (!trendPeriodWithin(*year, kTrendMaxYear) || !trendPeriodWithin(*month, kTrendMaxMonths)) return std::nullopt;
        return DateTime::local(*year, static_cast<int>(*month), 1);
      }
    }
  }
  return DateTime::parseIso8601(p.toStdString());
}

AnalystRatingTrendEntry AnalystRatingTrendEntry::fromJson(const JsonView &json, const QString &interval) {
  AnalystRatingTrendEntry e;
  const JsonView period = json.member("period");
  // A missing period becomes empty text, which periodFromText() turns into no date. The entry is
  // still kept with its counts.
  e.period = periodFromText(period.isMissing() ? QString() : QString::fromStdString(textForm(period)), interval);
  e.upgrades = rules::integerOrZero(json.member("upgrades"));
  e.downgrades = rules::integerOrZero(json.member("downgrades"));
  return e;
}

const records::Table<AnalystRatingTrend> &AnalystRatingTrend::table() {
  using R = AnalystRatingTrend;
  using F = records::Fields<R>;
  static const records::Table<R> table(
      "AnalystRatingTrend",
      {
          F::custom({"interval", "series"},
                    [](R &r, const records::FieldValues &v) {
                      // Read before the list because the entries below need it; a record without
                      // an interval is treated as monthly.
                      const QString interval =
                          v[0].isMissing() ? QStringLiteral("month") : QString::fromStdString(textForm(v[0]));
                      const JsonView list = jsonread::optionalList(v[1], "series");
                      r.series.clear();
                      if (!list.isList()) return;
                      list.forEachElement([&](const JsonView &e) {
                        // Skipped elements leave no gap, so positions in series can differ from
                        // positions in the JSON list.
                        if (e.isObject()) r.series.push_back(AnalystRatingTrendEntry::fromJson(e, interval));
                      });
                    }),
      });
  return table;
}

AnalystRatingTrend AnalystRatingTrend::fromJson(const Json &json) { return table().read(json); }
AnalystRatingTrend AnalystRatingTrend::fromJson(const JsonView &json) { return table().read(json); }

template class records::Table<AnalystRatingTrend>;

}  // namespace tarvolo
