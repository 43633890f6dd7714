/*
 * Checks how DateTime reads and writes ISO 8601 text, keeps a local or UTC tag and compares
 * values. Tables fix known results. Two randomised tests then edit valid texts: one compares the
 * parser with a regular expression, the other compares its shortcut with the general matcher. The
 * last tests pin the behaviour in a real time zone and the difference between equality and
 * ordering.
 */
#include "models/common/date_time.h"
#include "support/model_test_support.h"

#include <random>
#include <regex>

namespace tarvolo {
namespace {

using testing::ScopedTimeZone;

TEST(DateTime, WritesIsoTextWithMillisecondsAndOptionalMicroseconds) {
  // Each pair is used in both directions, so the text has to be exactly what the writer produces.
  // Milliseconds always take three digits, and three more follow only when there are microseconds
  // left over. "Z" marks UTC, and years outside 0 to 9999 get a sign and six digits.
  const std::vector<std::pair<DateTime, const char *>> cases = {
      {DateTime::utc(2024, 3, 1, 10, 0, 0, 5), "2024-03-01T10:00:00.000005Z"},
      {DateTime::local(2024, 3, 1, 10), "2024-03-01T10:00:00.000"},
      {DateTime::utc(2024, 12, 31, 23, 59, 59, 123000), "2024-12-31T23:59:59.123Z"},
      {DateTime::utc(1969, 12, 31, 23, 59, 59, 999999), "1969-12-31T23:59:59.999999Z"},
      {DateTime::utc(0, 1, 1), "0000-01-01T00:00:00.000Z"},
      {DateTime::utc(-1, 6, 15), "-000001-06-15T00:00:00.000Z"},
      {DateTime::utc(10000, 1, 1), "+010000-01-01T00:00:00.000Z"},
      {DateTime::utc(2024, 2, 29, 12), "2024-02-29T12:00:00.000Z"},
  };
  for (const auto &[value, text] : cases) {
    EXPECT_EQ(value.toIso8601(), text);
    EXPECT_EQ(DateTime::parseIso8601(text), value) << text;
  }
}

TEST(DateTime, ParsesTheAcceptedForms) {
  struct Case {
    const char *text;
    std::optional<DateTime> expected;
  };
  // Text without a zone is local; with "Z" or an offset the result is UTC, so 10:00-0530 becomes
  // 15:30. Fraction digits after the sixth are cut: .1234567 gives 123456 microseconds. 30
  // February 2024 carries to 1 March, and hour 24 moves it on to 2 March. The range ends exactly
  // 100,000,000 days from the epoch on both sides; one millisecond more does not read.
  const std::vector<Case> cases = {
      {"2024-03-01", DateTime::local(2024, 3, 1)},
      {"20240301", DateTime::local(2024, 3, 1)},
      {"2024-03-01 10:30", DateTime::local(2024, 3, 1, 10, 30)},
      {"2024-03-01T10", DateTime::local(2024, 3, 1, 10)},
      {"2024-03-01T103045", DateTime::local(2024, 3, 1, 10, 30, 45)},
      {"2024-03-01T10:30:45,5", DateTime::local(2024, 3, 1, 10, 30, 45, 500000)},
      {"2024-03-01T10:30:45.1234567Z", DateTime::utc(2024, 3, 1, 10, 30, 45, 123456)},
      {"2024-03-01T10:00:00z", DateTime::utc(2024, 3, 1, 10)},
      {"2024-03-01T10:00:00 Z", DateTime::utc(2024, 3, 1, 10)},
      {"2024-03-01T10:00-0530", DateTime::utc(2024, 3, 1, 15, 30)},
      {"2024-03-01T10:00+01", DateTime::utc(2024, 3, 1, 9)},
      {"2024-03-01T00:00:00+02:00", DateTime::utc(2024, 2, 29, 22)},
      {"+002024-03-01", DateTime::local(2024, 3, 1)},
      {"-000001-03-01T00:00:00Z", DateTime::utc(-1, 3, 1)},
      // the year takes up to six digits while the rest still matches
      {"2024030112", DateTime::local(202403, 1, 12)},
      // out-of-range fields carry over
      {"2024-13-01", DateTime::local(2025, 1, 1)},
      {"2024-02-30T24:00:00Z", DateTime::utc(2024, 3, 2)},
      {"-271821-04-20T00:00:00Z", DateTime::fromMicrosecondsSinceEpoch(-8640000000000000000LL, true)},
      {"+275760-09-13T00:00:00Z", DateTime::fromMicrosecondsSinceEpoch(8640000000000000000LL, true)},
      {"+275760-09-13T00:00:00.001Z", std::nullopt},
      {"999999-01-01", std::nullopt},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
      {"2024-3-1", std::nullopt},
      {"2024-03-01T", std::nullopt},
      {"2024-03-01T10:0", std::nullopt},
      {"2024-03-01T10:00:00.Z", std::nullopt},
      {"2024-03-01T10:00:00+2", std::nullopt},
      {" 2024-03-01", std::nullopt},
      {"2024-03-01 ", std::nullopt},
      {"2024-03-01TZ", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(DateTime::parseIso8601(c.text), c.expected) << c.text;
}

// The hand-written matcher against the pattern itself, on random near-dates.
TEST(DateTime, MatcherAgreesWithTheIsoPattern) {
  // The groups used below are 1 to 3 for the date, 4 to 6 for the time, 7 for the fraction, 8 for
  // the whole zone, and 9 to 11 for the sign, hours and minutes of an offset.
  const std::regex pattern(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)");
  const std::vector<std::string> seeds = {"2024-03-01", "20240301T101010", "2024-03-01T10:00:00.123+02:00",
                                          "+202403-01-01 10:00Z", "2024-03-01T10:00:00,5 -0530"};
  const std::string alphabet = "0123456789-+: TZz.,";
  // A fixed seed gives the same texts on each run, so a failure can be reproduced.
  std::mt19937 rng(20240301);
  for (int i = 0; i < 30000; ++i) {
    std::string s = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      // The position may be one past the end: an insertion then appends, while erasing and
      // replacing do nothing.
      const std::size_t pos = rng() % (s.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: s.insert(s.begin() + static_cast<long>(pos), c); break;
        case 1: if (pos < s.size()) s.erase(pos, 1); break;
        default: if (pos < s.size()) s[pos] = c; break;
      }
    }
    std::smatch m;
    const bool matches = std::regex_match(s, m, pattern);
    const auto parsed = DateTime::parseIso8601(s);
    // A text outside the pattern has to be refused. The fields are not looked at, as there are no
    // groups to take them from.
    if (!matches) {
      ASSERT_FALSE(parsed.has_value()) << s;
      continue;
    }
    // A part that is missing counts as 0, so a date without a time is midnight.
    const auto num = [&](int g) { return m[g].matched ? std::stoll(m[g].str()) : 0LL; };
    std::string frac = m[7].matched ? m[7].str() : "";
    // Padding before cutting makes the fraction microseconds: "5" becomes 500000 and "1234567"
    // becomes 123456.
    frac = (frac + "000000").substr(0, 6);
    // The range ends in the years -271821 and 275760, so a matching text that is refused must have
    // a year beyond 270000 in size.
    if (!parsed) {
      // Only instants beyond 100,000,000 days from the epoch do not read.
      EXPECT_GT(std::llabs(num(1)), 270000) << s;
      continue;
    }
    // The fields go in as read, even month 13 or hour 99; carrying over is left to the functions
    // that build the DateTime.
    DateTimeFields f{num(1), static_cast<int>(num(2)), static_cast<int>(num(3)), static_cast<int>(num(4)),
                     static_cast<int>(num(5)), static_cast<int>(num(6)), std::stoi(frac)};
    if (m[8].matched) {
      const int sign = m[9].matched && m[9].str() == "-" ? -1 : 1;
      // An offset says how far local time is ahead of UTC, so it is subtracted: 00:00+02:00 gives
      // minute -120, which carries back to 22:00 the day before. For "Z" the hour and minute
      // groups are unmatched and nothing changes.
      f.minute -= sign * static_cast<int>(num(10) * 60 + num(11));
      EXPECT_EQ(*parsed, DateTime::fromUtcFields(f)) << s;
    } else {
      EXPECT_EQ(*parsed, DateTime::fromLocalFields(f)) << s;
    }
  }
}

// The shortcut for the layout the backend writes must read every text exactly
// as the general matcher does: the same instant and tag, or nothing, on the
// layout's edge cases and on random edits of it.
TEST(DateTime, FixedLayoutShortcutAgreesWithTheGeneralMatcher) {
  // The order matters, because the random part below takes its starting texts from the first eight
  // entries. The last entry gives its length of 21, so that the zero byte and the "Z" after it
  // stay in the string.
  const std::vector<std::string> table = {
      "2024-03-01T10:00:00", "2024-03-01T10:00:00Z", "2024-03-01T10:00:00z", "2024-03-01 10:00:00Z",
      "2024-03-01T10:00:00.123Z", "2024-03-01T10:00:00,5", "2024-03-01T10:00:00.1234567891Z", "2024-03-01T10:00:00.000001Z",
      "2024-03-01T10:00:00.Z", "2024-03-01T10:00:00.", "2024-03-01T10:00:00ZZ", "2024-03-01T10:00:00 Z",
      "2024-03-01T10:00:00+02:00", "2024-03-01T10:00:00.5-0530", "2024-03-01t10:00:00Z", "2024/03/01T10:00:00Z",
      "2024-03-01T10-00-00Z", "2024-3-01T10:00:00Z", "2024-03-01T1:00:00Z", "20240301T10:00:00Z",
      "0000-01-01T00:00:00.000Z", "9999-12-31T23:59:59.999Z", "2024-00-00T00:00:00Z", "2024-13-32T24:60:60Z",
      "2023-02-29T99:99:99.999999Z", "+2024-03-01T10:00:00Z", "-2024-03-01T10:00:00Z", "202403-01-01T10:00:00Z",
      "12024-03-01T10:00:00Z", "2024-03-01T10:00:0", "2024-03-01T10:00:00Z\n", std::string("2024-03-01T10:00:00\0Z", 21),
  };
  for (const std::string &text : table) EXPECT_EQ(DateTime::parseIso8601(text), DateTime::parseIso8601General(text)) << text;
  // Agreement alone would also hold if both readers made the same mistake, so two results are
  // fixed outright. In the second, month 13 and day 32 give 1 February 2025, hour 24 gives the
  // next day, and 60 minutes and 60 seconds give 01:01.
  EXPECT_EQ(DateTime::parseIso8601("2024-03-01T10:00:00.123Z"), DateTime::utc(2024, 3, 1, 10, 0, 0, 123000));
  EXPECT_EQ(DateTime::parseIso8601("2024-13-32T24:60:60Z"), DateTime::utc(2025, 2, 2, 1, 1));

  const std::string alphabet = "0123456789-+: TZz.,";
  std::mt19937 rng(17);
  for (int i = 0; i < 20000; ++i) {
    std::string s = table[rng() % 8];
    // One or two edits keep the text close to the fixed layout, where the shortcut and the general
    // matcher are most likely to part.
    const int edits = 1 + static_cast<int>(rng() % 2);
    for (int e = 0; e < edits; ++e) {
      const std::size_t pos = rng() % (s.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: s.insert(s.begin() + static_cast<long>(pos), c); break;
        case 1: if (pos < s.size()) s.erase(pos, 1); break;
        default: if (pos < s.size()) s[pos] = c; break;
      }
    }
    // Compares the optionals, so both have to refuse the text or both give the same instant with
    // the same tag.
    ASSERT_EQ(DateTime::parseIso8601(s), DateTime::parseIso8601General(s)) << s;
  }
}

TEST(DateTime, LocalTextIsReadInTheLocalZone) {
  if (!ScopedTimeZone::available("America/New_York")) GTEST_SKIP() << "no time zone data";
  // Has to be set before the first parse, because local text takes its offset from the zone in
  // force.
  ScopedTimeZone zone("America/New_York");
  const DateTime winter = *DateTime::parseIso8601("2024-03-01");
  EXPECT_FALSE(winter.isUtc());
  // New York is five hours behind UTC in winter, so midnight is 05:00 UTC. In July it is four
  // hours behind, and noon is 16:00.
  EXPECT_EQ(winter.toUtc(), DateTime::utc(2024, 3, 1, 5));
  EXPECT_EQ(winter.toIso8601(), "2024-03-01T00:00:00.000");
  const DateTime summer = *DateTime::parseIso8601("2024-07-01T12:00:00");
  EXPECT_EQ(summer.toUtc(), DateTime::utc(2024, 7, 1, 16));
  // A wall time inside the spring-forward gap still reads (one hour later).
  const DateTime gap = *DateTime::parseIso8601("2024-03-10T02:30:00");
  // Clocks jump from 02:00 to 03:00 on this day, so 02:30 does not exist and reads as 03:30.
  EXPECT_EQ(gap.toIso8601(), "2024-03-10T03:30:00.000");
  // Offsets of the local zone show when a UTC instant is written locally.
  EXPECT_EQ(DateTime::utc(2024, 1, 1, 12).toLocal().toIso8601(), "2024-01-01T07:00:00.000");
}

TEST(DateTime, EqualityNeedsTheSameTagOrderingComparesInstants) {
  const DateTime u = DateTime::utc(2024, 3, 1, 10);
  const DateTime l = u.toLocal();
  // Equality and ordering disagree here on purpose: the tags differ, so the values are unequal,
  // yet <=> reports the same instant. To ask whether two values name the same moment, use
  // isAtSameMomentAs and not ==.
  EXPECT_NE(u, l);
  EXPECT_TRUE(u.isAtSameMomentAs(l));
  EXPECT_TRUE((u <=> l) == 0);
  EXPECT_TRUE(u.addSeconds(-1) < l);
  // QDateTime holds milliseconds, so this round trip is exact because the value has no
  // microseconds to lose. The UTC tag has to survive it too.
  EXPECT_EQ(DateTime::fromQDateTime(u.toQDateTime()), u);
  EXPECT_EQ(u.toQDateTime().toString(Qt::ISODateWithMs), "2024-03-01T10:00:00.000Z");
}

}  // namespace
}  // namespace tarvolo
