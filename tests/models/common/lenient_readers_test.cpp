/*
 * Checks how loosely typed JSON values become reals, big integers and dates, and how big integers
 * and reals turn into text and back. One table drives the four BaseModel readers over the same
 * inputs, and an empty expectation there means that the reader has to return nothing. The
 * remaining tests call BigInt and the number-text functions directly, for round trips, the limits
 * of the 64-bit range and the order between small and large values. The tests share no state, so
 * none depends on another having run.
 */
#include "models/common/base_model.h"
#include "models/common/number_text.h"
#include "support/model_test_support.h"

#include <cmath>
#include <compare>
#include <limits>
#include <vector>

namespace tarvolo {
namespace {

using testing::J;

struct LenientCase {
  const char *name;
  Json input;
  std::optional<double> asDouble;     // parseDouble and parseNumber
  std::optional<const char *> asBig;  // parseBigInt, decimal text
  std::optional<DateTime> asDate;     // parseDateTime
};

// NaN is unequal to itself, so the NaN row needs its own branch before the plain comparison. That
// comparison treats -0.0 and 0.0 as equal, so the row for "-1e-400" does not pin down the sign of
// the zero.
bool sameReal(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b);
  return *a == *b;
}

// One table of JSON kinds against the four lenient readers.
TEST(LenientReaders, JsonKindsAgainstEveryReader) {
  const double inf = std::numeric_limits<double>::infinity();
  // The readers differ in the text they accept: "0x1F" is 31 to parseBigInt and nothing to
  // parseDouble, while "12.0" is a real but no big integer. A JSON real is treated differently
  // from such text, since 12.9 is cut to 12. The digits expected for 1e30 are the exact value of
  // the nearest double, which is why they are not a 1 followed by zeros.
  const std::vector<LenientCase> cases = {
      {"null", nullptr, {}, {}, {}},
      {"boolean", true, {}, {}, {}},
      {"list", J("[1]"), {}, {}, {}},
      {"object", J(R"({"a":1})"), {}, {}, {}},
      {"integer", 7, 7.0, "7", {}},
      {"integer is no epoch time", 1709287200, 1709287200.0, "1709287200", {}},
      {"real truncates toward zero", 12.9, 12.9, "12", {}},
      {"negative real truncates toward zero", -12.9, -12.9, "-12", {}},
      {"huge real", 1e30, 1e30, "1000000000000000019884624838656", {}},
      {"unsigned beyond int64", J("18446744073709551615"), 18446744073709551615.0, "18446744073709551615", {}},
      {"text with spaces", " 7 ", 7.0, "7", {}},
      {"text 42 with tabs", "\t42\n", 42.0, "42", {}},
      {"text with no-break spaces", "\xC2\xA0" "42\xE3\x80\x80", 42.0, "42", {}},
      {"grouped text", "1,234", {}, {}, {}},
      {"hex text", "0x1F", {}, "31", {}},
      {"hex upper prefix", "0X1f", {}, "31", {}},
      {"signed hex", "-0x1f", {}, "-31", {}},
      {"bare prefix", "0x", {}, {}, {}},
      {"real text is no big integer", "12.0", 12.0, {}, {}},
      {"exponent text", "1e3", 1000.0, {}, {}},
      {"leading point", ".5", 0.5, {}, {}},
      {"trailing point", "5.", 5.0, {}, {}},
      {"exponent without digits", "1e", {}, {}, {}},
      {"exponent alone", "e5", {}, {}, {}},
      {"two signs", "+-1", {}, {}, {}},
      {"plus sign", "+42", 42.0, "42", {}},
      {"Infinity", "Infinity", inf, {}, {}},
      {"-Infinity", " -Infinity ", -inf, {}, {}},
      {"NaN", "NaN", std::numeric_limits<double>::quiet_NaN(), {}, {}},
      {"lower-case infinity", "infinity", {}, {}, {}},
      {"overflowing real text", "1e400", inf, {}, {}},
      {"underflowing real text", "-1e-400", -0.0, {}, {}},
      {"long decimal text", "12345678901234567890123", 12345678901234567890123.0, "12345678901234567890123", {}},
      {"empty text", "", {}, {}, {}},
      {"blank text", "   ", {}, {}, {}},
      {"word", "yesterday", {}, {}, {}},
      {"date", "2024-03-01", {}, {}, DateTime::local(2024, 3, 1)},
      {"utc date-time", "2024-03-01T10:00:00Z", {}, {}, DateTime::utc(2024, 3, 1, 10)},
      {"offset date-time", "2024-03-01T12:00:00+02:00", {}, {}, DateTime::utc(2024, 3, 1, 10)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameReal(BaseModel::parseDouble(c.input), c.asDouble));
    // Both real readers share one expected column because they agree on plain JSON. They part on a
    // BigInt input, which ValuesOfTheirOwnKind covers.
    EXPECT_TRUE(sameReal(BaseModel::parseNumber(c.input), c.asDouble));
    const auto big = BaseModel::parseBigInt(c.input);
    EXPECT_EQ(big.has_value(), c.asBig.has_value());
    // The check above records a mismatch and carries on, so both optionals must be tested before
    // they are dereferenced.
    if (big && c.asBig) {
      EXPECT_EQ(big->toString(), *c.asBig);
    }
    EXPECT_EQ(BaseModel::parseDateTime(c.input), c.asDate);
  }
}

// The inputs already hold a BigInt or a DateTime and must come back unchanged from their own
// reader. parseDouble declines a BigInt, whereas parseNumber converts it to the nearest real.
TEST(LenientReaders, ValuesOfTheirOwnKind) {
  const BigInt huge = *BigInt::parse("1000000000000000000000000000000");
  EXPECT_EQ(BaseModel::parseBigInt(huge), huge);
  EXPECT_EQ(BaseModel::parseDouble(huge), std::nullopt);
  EXPECT_EQ(BaseModel::parseNumber(huge), 1e30);
  const DateTime d = DateTime::utc(2024, 3, 1, 10, 0, 0, 5);
  EXPECT_EQ(BaseModel::parseDateTime(d), d);
}

// Whole values keep a ".0" as long as they are written without an exponent. 1e20 and 1e-6 are
// still written out, while 1e21 and 1.5e-7 take the exponent form.
TEST(NumberText, ShortestDoubleTextFollowsTheRecordTextForm) {
  const std::vector<std::pair<double, const char *>> cases = {
      {2024.0, "2024.0"}, {1500.0, "1500.0"}, {0.1, "0.1"},        {-2.5, "-2.5"},
      {1e21, "1e+21"},    {1.5e21, "1.5e+21"}, {1e20, "100000000000000000000.0"},
      {1e-6, "0.000001"}, {1.5e-7, "1.5e-7"},  {123.456, "123.456"}, {0.0, "0.0"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const auto &[value, text] : cases) {
    EXPECT_EQ(shortestDoubleText(value), text) << value;
    // The text must lead back to the identical double, infinity included. Plain equality is enough
    // because the table holds no NaN.
    EXPECT_EQ(parseFloatLiteral(shortestDoubleText(value)), value) << value;
  }
}

TEST(NumberText, BigIntConversions) {
  const auto big = *BigInt::parse("-99999999999999999999999");
  EXPECT_EQ(big.toInt64Saturating(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(BigInt::parse("99999999999999999999999")->toInt64Saturating(), std::numeric_limits<std::int64_t>::max());
  // The smallest int64 gives the same result as a saturated value, so toInt64Saturating alone
  // cannot tell the two apart. fitsInt64 can, as the next lines show: -2^63 fits and 2^63 does
  // not.
  EXPECT_EQ(BigInt::parse("-9223372036854775808")->toInt64Saturating(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(BigInt::parse("-9223372036854775808")->fitsInt64());
  EXPECT_FALSE(BigInt::parse("9223372036854775808")->fitsInt64());
  // Nearest real, ties to even: 2^53 + 1 rounds down to 2^53.
  EXPECT_EQ(BigInt::parse("9007199254740993")->toDouble(), 9007199254740992.0);
  // Twenty hex digits F are 2^80 - 1, well past 64 bits, so this covers hex parsing in the large
  // form.
  EXPECT_EQ(BigInt::parse("0xFFFFFFFFFFFFFFFFFFFF")->toString(), "1208925819614629174706175");
  EXPECT_EQ(BigInt::fromDoubleTruncated(-1e19)->toString(), "-10000000000000000000");
  EXPECT_EQ(BigInt::fromDoubleTruncated(std::nan("")), std::nullopt);
}

// Values in the 64-bit range are kept as a plain integer and larger ones in
// the arbitrary-precision form: however a value was made, equal values compare
// equal and the order holds across the two forms.
TEST(NumberText, BigIntEqualityAndOrderAcrossSizes) {
  const BigInt maxUnsigned(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(maxUnsigned, *BigInt::parse("18446744073709551615"));
  EXPECT_EQ(maxUnsigned.toString(), "18446744073709551615");
  EXPECT_FALSE(maxUnsigned.fitsInt64());
  EXPECT_EQ(BigInt(std::uint64_t{42}), BigInt(42));
  // A long text of a small value, and a truncated real in the 64-bit range.
  EXPECT_EQ(*BigInt::parse("-0000000000000000000000012"), BigInt(-12));
  EXPECT_TRUE(BigInt::parse("-0000000000000000000000012")->fitsInt64());
  EXPECT_EQ(*BigInt::fromDoubleTruncated(9.3e18), *BigInt::parse("9300000000000000000"));

  // Strictly ascending and without duplicates, so comparing two positions gives the expected order
  // of the two values. The neighbours 2^63 - 1 and 2^63 lie on both sides of the int64 limit. An
  // inserted value must keep the order, and the sign check below relies on 0 standing at index 3.
  const std::vector<BigInt> ascending = {
      *BigInt::parse("-99999999999999999999999"), BigInt(std::numeric_limits<std::int64_t>::min()), BigInt(-1), BigInt(0),
      BigInt(std::numeric_limits<std::int64_t>::max()), *BigInt::parse("9223372036854775808"), maxUnsigned,
      *BigInt::parse("99999999999999999999999")};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    EXPECT_EQ(ascending[i].sign(), i < 3 ? -1 : i == 3 ? 0 : 1) << i;
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] <=> ascending[j], i <=> j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace tarvolo
