/*
 * Builds and converts the filter settings of one options strategy: it fills records with
 * per-strategy values, maps them to and from JSON, and lists the fields to show for editing.
 * Static tables pair JSON keys with member pointers, so reading, writing, overriding and looking
 * up by key share the same threshold list. A record starts from its in-class defaults; defaultsFor
 * puts the strategy's overrides on top, while searchDefaults applies a scan profile first and the
 * overrides after it. The override rows also decide which keys count as relevant, which
 * displayFields uses to pick its rows. The tables are built on first use and not changed
 * afterwards, so the pointers, spans and string views handed out from them stay valid.
 */
#include "models/options/strategy_filter_option_model.h"

#include "models/common/record_table_impl.h"

#include <array>

namespace tarvolo {

namespace {

using FilterOption = StrategyFilterOption;
using FilterMember = std::variant<double FilterOption::*, bool FilterOption::*, std::int64_t FilterOption::*,
                                  std::optional<double> FilterOption::*, std::optional<bool> FilterOption::*>;

// Ties a JSON key to a member pointer rather than to a value, so one static table serves every
// record. The variant alternative held in `member` tells the code which type the field has.
struct FilterKeyMember {
  std::string_view key;
  FilterMember member;
};

// The 23 thresholds from maxThresholdMa to minSpread, in record order: the
// values that the per-strategy defaults override.
const std::array<FilterKeyMember, 23> &filterThresholds() {
  // The order here is also the order in which table() adds these fields to the record's JSON.
  // Entries must be plain double or bool members: setThreshold and table() handle just those two
  // alternatives, and table() would throw std::bad_variant_access on another kind.
  static const std::array<FilterKeyMember, 23> table{{
      {"maxThresholdMa", &FilterOption::maxThresholdMa},
      {"minPriceDiff", &FilterOption::minPriceDiff},
      {"maxNetDebitPercentage", &FilterOption::maxNetDebitPercentage},
      {"maxPriceMovePercentile", &FilterOption::maxPriceMovePercentile},
      {"checkByDelta", &FilterOption::checkByDelta},
      {"checkByPrice", &FilterOption::checkByPrice},
      {"maxDeltaPut", &FilterOption::maxDeltaPut},
      {"minDeltaPut", &FilterOption::minDeltaPut},
      {"maxDeltaCall", &FilterOption::maxDeltaCall},
      {"minDeltaCall", &FilterOption::minDeltaCall},
      {"minNetCredit", &FilterOption::minNetCredit},
      {"maxMargin", &FilterOption::maxMargin},
      {"maxNetDebit", &FilterOption::maxNetDebit},
      {"minDelta", &FilterOption::minDelta},
      {"maxDelta", &FilterOption::maxDelta},
      {"minSafetyPercentage", &FilterOption::minSafetyPercentage},
      {"safePriceMoveMargin", &FilterOption::safePriceMoveMargin},
      {"spreadToPriceRatio", &FilterOption::spreadToPriceRatio},
      {"maxMarginMultiplier", &FilterOption::maxMarginMultiplier},
      {"minMarginToReturnPercentage", &FilterOption::minMarginToReturnPercentage},
      {"minSpreadToPriceRatio", &FilterOption::minSpreadToPriceRatio},
      {"maxSpread", &FilterOption::maxSpread},
      {"minSpread", &FilterOption::minSpread},
  }};
  return table;
}

// Every field with a value of its own, under each JSON key that names it.
const std::vector<FilterKeyMember> &filterValueFields() {
  static const std::vector<FilterKeyMember> table = [] {
    // Starting from a copy of the threshold list means a new threshold becomes reachable through
    // fieldValue without a second entry here. Other fields have to be added by hand below, or
    // fieldValue returns nothing for their key.
    std::vector<FilterKeyMember> t(filterThresholds().begin(), filterThresholds().end());
    // Both spellings of the DTE keys point at the same member, so fieldValue("minDte") and
    // fieldValue("minDTE") give the same number. Fields such as isActive, metadata and isDefault
    // are left out and are therefore not found by key.
    t.insert(t.end(), {
                          {"minIv", &FilterOption::minIv},
                          {"maxIv", &FilterOption::maxIv},
                          {"minVolume", &FilterOption::minVolume},
                          {"minOpenInterest", &FilterOption::minOpenInterest},
                          {"minDte", &FilterOption::minDte},
                          {"minDTE", &FilterOption::minDte},
                          {"maxDte", &FilterOption::maxDte},
                          {"maxDTE", &FilterOption::maxDte},
                          {"maxBidAskSpread", &FilterOption::maxBidAskSpread},
                          {"minPremium", &FilterOption::minPremium},
                          {"minRoi", &FilterOption::minRoi},
                          {"minThresholdMa", &FilterOption::minThresholdMa},
                          {"profitTargetPercent", &FilterOption::profitTargetPercent},
                          {"hasExpirationOption", &FilterOption::hasExpirationOption},
                          {"maxSpreadWidth", &FilterOption::maxSpreadWidth},
                      });
    return t;
  }();
  return table;
}

// Reads a member through its pointer and wraps it in the common value type. An unset optional
// becomes nullopt, so a caller cannot tell an unset field from an unknown key once fieldValue has
// passed the result on.
std::optional<FilterFieldValue> valueOf(const FilterOption &o, const FilterMember &member) {
  return std::visit(
      [&](auto m) -> std::optional<FilterFieldValue> {
        const auto &v = o.*m;
        using V = std::remove_cvref_t<decltype(v)>;
        // The optional members need their own branch because FilterFieldValue has no optional
        // alternative; the contained double or bool is taken out first.
        if constexpr (std::is_same_v<V, std::optional<double>> || std::is_same_v<V, std::optional<bool>>) {
          if (!v) return std::nullopt;
          return FilterFieldValue(*v);
        } else {
          return FilterFieldValue(v);
        }
      },
      member);
}

// Writes one threshold by key. A key that is not among the 23 thresholds leaves the record
// unchanged and raises no error, so the spelling in the override rows has to match
// filterThresholds() exactly.
void setThreshold(FilterOption &o, std::string_view key, const FilterFieldValue &value) {
  for (const FilterKeyMember &t : filterThresholds()) {
    if (t.key != key) continue;
    // `real` points at the table's member pointer, hence the double dereference. The value must
    // hold exactly the member's type: std::get does not convert, and a mismatch throws
    // std::bad_variant_access.
    if (const auto *real = std::get_if<double FilterOption::*>(&t.member)) o.**real = std::get<double>(value);
    else if (const auto *flag = std::get_if<bool FilterOption::*>(&t.member)) o.**flag = std::get<bool>(value);
    return;
  }
}

// ---- per-strategy defaults -------------------------------------------------

struct StrategyOverrides {
  // Strategy ids that share one row of values. An id should stand in one row only, since
  // overridesFor returns the first match.
  std::vector<std::string_view> ids;
  std::vector<std::pair<std::string_view, FilterFieldValue>> values;
  // Kept as a separate contiguous vector so that relevantFilterKeys can return a span of keys
  // without building a list on each call.
  std::vector<std::string_view> keys;  // the keys of `values`, in order
};

StrategyOverrides overridesEntry(std::vector<std::string_view> ids, std::vector<std::pair<std::string_view, FilterFieldValue>> values) {
  StrategyOverrides e{std::move(ids), std::move(values), {}};
  // Reads from e.values because the `values` parameter has already been moved from. The keys are
  // views of string literals, so copying them does not tie them to the vector's lifetime.
  for (const auto &[key, value] : e.values) e.keys.push_back(key);
  return e;
}

// Returns a variant of a row with some values replaced. `base` is taken by value, so the shared
// row stays as it was. Only keys already in the base are changed; a change for an absent key is
// dropped. For example, the long iron row with minSafetyPercentage changed from 0.05 to 0.1 gives
// the LONG_BUTTERFLY row, with its other ten entries untouched.
std::vector<std::pair<std::string_view, FilterFieldValue>> withChanges(std::vector<std::pair<std::string_view, FilterFieldValue>> base,
                                                                       const std::vector<std::pair<std::string_view, FilterFieldValue>> &changes) {
  for (const auto &[key, value] : changes) {
    for (auto &entry : base) {
      if (entry.first == key) entry.second = value;
    }
  }
  return base;
}

// strategyFilterDefaults: only the overrides; every other threshold keeps the
// record default. The scale of a key differs between rows on purpose (the
// generators read minMarginToReturnPercentage as a percentage, a multiple or
// a plain ratio).
const std::vector<StrategyOverrides> &strategyFilterDefaults() {
  // Naming a key in a row does two things: it sets the value and it makes the field relevant, so
  // that displayFields shows it. That is why rows repeat values equal to the record default, such
  // as checkByDelta true or maxSpread 10; removing such an entry would leave the threshold alone
  // but hide its field.
  static const std::vector<StrategyOverrides> table = [] {
    using V = std::vector<std::pair<std::string_view, FilterFieldValue>>;
    // Numbers are written with a decimal point on purpose of type: `500.0` is stored as a double,
    // whereas a bare `500` would select the std::int64_t alternative and make setThreshold throw
    // when the row is applied.
    const V ironLong = {{"checkByDelta", true},       {"checkByPrice", true},       {"maxDeltaPut", 0.45},
                        {"minDeltaPut", 0.2},         {"maxDeltaCall", 0.45},       {"minDeltaCall", 0.2},
                        {"maxNetDebit", 500.0},       {"minSafetyPercentage", 0.05}, {"maxPriceMovePercentile", 20.0},
                        {"maxSpread", 10.0},          {"minSpread", 5.0}};
    // Base row for SHORT_STRANGLE; SHORT_STRADDLE reuses it with both maximum deltas raised from
    // 0.45 to 0.6. An edit here therefore changes both strategies, except for those two values.
    const V strangleShort = {{"maxNetDebitPercentage", 0.25}, {"maxPriceMovePercentile", 80.0},
                             {"checkByDelta", true},          {"checkByPrice", true},
                             {"maxDeltaPut", 0.45},           {"minDeltaPut", 0.2},
                             {"maxDeltaCall", 0.45},          {"minDeltaCall", 0.2},
                             {"minNetCredit", 10.0},          {"maxMargin", 1000.0},
                             {"minSafetyPercentage", 0.1},    {"maxMarginMultiplier", 30.0},
                             {"minMarginToReturnPercentage", 25.0}, {"spreadToPriceRatio", 0.2}};
    const V strangleLong = {{"maxNetDebitPercentage", 0.25}, {"maxPriceMovePercentile", 20.0}, {"checkByDelta", true},
                            {"checkByPrice", true},          {"maxDeltaPut", 0.45},            {"minDeltaPut", 0.2},
                            {"maxDeltaCall", 0.45},          {"minDeltaCall", 0.2},            {"minSafetyPercentage", 0.05},
                            {"safePriceMoveMargin", 1.5},    {"minSpreadToPriceRatio", 0.1}};
    // The two credit spreads differ only in the side whose delta is bounded.
    const auto creditSpread = [](std::string_view deltaKey) -> V {
      // With "maxDeltaPut" the put limit becomes 0.35 and maxDeltaCall stays at the record's 0.45
      // and is not relevant; with "maxDeltaCall" it is the other way round.
      return {{"maxPriceMovePercentile", 80.0}, {deltaKey, 0.35},           {"minNetCredit", 10.0},
              {"maxMargin", 1000.0},            {"minSafetyPercentage", 0.1}, {"minMarginToReturnPercentage", 20.0},
              {"maxSpread", 10.0},              {"minSpread", 5.0}};
    };
    return std::vector<StrategyOverrides>{
        overridesEntry({"SHORT_PUT", "SHORT_CALL", "COVERED_PUT", "COVERED_CALL"},
                       {{"maxPriceMovePercentile", 80.0},
                        {"minNetCredit", 10.0},
                        {"maxMargin", 1000.0},
                        {"minSafetyPercentage", 0.1},
                        {"minMarginToReturnPercentage", 20.0},
                        {"minDelta", 0.25}}),
        overridesEntry({"CREDIT_PUT_SPREAD"}, creditSpread("maxDeltaPut")),
        overridesEntry({"CREDIT_CALL_SPREAD"}, creditSpread("maxDeltaCall")),
        overridesEntry({"DEBIT_PUT_SPREAD", "DEBIT_CALL_SPREAD"}, {{"maxPriceMovePercentile", 20.0},
                                                                   {"maxMargin", 1000.0},
                                                                   {"maxNetDebit", 500.0},
                                                                   {"minMarginToReturnPercentage", 2.5},
                                                                   {"maxSpread", 10.0},
                                                                   {"minSpread", 5.0}}),
        overridesEntry({"SHORT_IRON_CONDOR", "SHORT_BUTTERFLY"}, {{"checkByDelta", true},
                                                                  {"checkByPrice", true},
                                                                  {"maxDeltaPut", 0.45},
                                                                  {"minDeltaPut", 0.2},
                                                                  {"maxDeltaCall", 0.45},
                                                                  {"minDeltaCall", 0.2},
                                                                  {"minNetCredit", 10.0},
                                                                  {"maxMargin", 1000.0},
                                                                  {"minSafetyPercentage", 0.05},
                                                                  {"maxPriceMovePercentile", 80.0},
                                                                  {"minMarginToReturnPercentage", 30.0},
                                                                  {"maxSpread", 10.0},
                                                                  {"minSpread", 5.0}}),
        overridesEntry({"LONG_IRON_CONDOR"}, ironLong),
        overridesEntry({"LONG_BUTTERFLY"}, withChanges(ironLong, {{"minSafetyPercentage", 0.1}})),
        overridesEntry({"SHORT_STRANGLE"}, strangleShort),
        overridesEntry({"SHORT_STRADDLE"}, withChanges(strangleShort, {{"maxDeltaPut", 0.6}, {"maxDeltaCall", 0.6}})),
        overridesEntry({"LONG_CALL", "LONG_PUT"}, {{"maxThresholdMa", 0.05},
                                                   {"minPriceDiff", 0.05},
                                                   {"maxNetDebitPercentage", 0.1},
                                                   {"maxPriceMovePercentile", 20.0},
                                                   {"minMarginToReturnPercentage", 0.3},
                                                   {"minDelta", 0.25},
                                                   {"maxDelta", 0.7}}),
        overridesEntry({"LONG_STRANGLE"}, strangleLong),
        overridesEntry({"LONG_STRADDLE"},
                       withChanges(strangleLong, {{"maxDeltaPut", 0.6}, {"maxDeltaCall", 0.6}, {"minSafetyPercentage", 0.1}})),
    };
  }();
  return table;
}

// Finds the row for a strategy id, or null when no row names it. The caller chooses the case rule:
// searchDefaults ignores case, while defaultsFor and relevantFilterKeys need the exact upper-case
// id. The pointer refers to the static table and must not be deleted.
const StrategyOverrides *overridesFor(const QString &strategyId, Qt::CaseSensitivity cs) {
  for (const StrategyOverrides &e : strategyFilterDefaults()) {
    for (std::string_view id : e.ids) {
      // The size is passed explicitly because a string_view does not promise a terminating null.
      if (QString::compare(strategyId, QLatin1String(id.data(), static_cast<qsizetype>(id.size())), cs) == 0) return &e;
    }
  }
  return nullptr;
}

void applyOverrides(FilterOption &o, const StrategyOverrides *overrides) {
  // Null means the id has no row, which is a normal case: the record keeps the values it already
  // has.
  if (!overrides) return;
  for (const auto &[key, value] : overrides->values) setThreshold(o, key, value);
}

// ---- scan profiles (searchDefaults) ----------------------------------------

struct ScanProfile {
  // Key of a named profile, compared with the strategy id without regard to case.
  std::string_view key;  // "" for the generic profile
  const char *name;      // null: the id itself
  double minIv, maxIv;
  std::int64_t minVolume, minOpenInterest, minDte, maxDte;
  double minDelta, maxDelta, maxBidAskSpread, minPremium, minRoi;
};

// Rows are filled by position, so reordering the members of ScanProfile would silently shift
// numbers between fields of the same type. The covered_call row, for instance, reads as IV 0.2 to
// 0.5, volume and open interest 100, DTE 20 to 45, delta 0.2 to 0.4, bid-ask spread 0.1, premium
// 0.5 and ROI 0.01. The generic profile must stay last, because searchDefaults takes back() as its
// fallback.
constexpr std::array<ScanProfile, 4> kScanProfiles{{
    {"cash_secured_put", "Cash Secured Put", 0.25, 0.6, 100, 100, 20, 45, 0.25, 0.4, 0.1, 1.0, 0.015},
    {"covered_call", "Covered Call", 0.2, 0.5, 100, 100, 20, 45, 0.2, 0.4, 0.1, 0.5, 0.01},
    {"bull_call_spread", "Bull Call Spread", 0.2, 0.6, 50, 50, 20, 60, 0.3, 0.6, 0.15, 0.5, 0.2},
    {"", nullptr, 0.2, 0.5, 100, 100, 15, 45, 0.2, 0.4, 0.1, 1.0, 0.01},
}};

// ---- reader and writer -----------------------------------------------------

records::Field<FilterOption> writtenAlias(std::string_view key, std::int64_t FilterOption::*member) {
  // Makes a field that is written but not read: it has no input keys and its reader does nothing.
  // Reading both spellings is left to the matching integer field in table(), so this entry cannot
  // overwrite what that one parsed.
  return records::Fields<FilterOption>::custom({}, [](FilterOption &, const records::FieldValues &) {}, key,
                                               [member](const FilterOption &o) -> Json { return o.*member; });
}

}  // namespace

// ---- descriptors -------------------------------------------------------------

std::span<const FilterFieldDescriptor> filterOptionFields() {
  using T = FilterFieldDescriptor::Type;
  // The array order is the screen order. Each key must also appear in filterValueFields(), or
  // displayFields drops the row, and the type must agree with the member: boolean for the two
  // check flags, real for the other 21.
  static const std::array<FilterFieldDescriptor, 23> fields{{
      {QStringLiteral("Check by delta"), QStringLiteral("Filter options based on min/max deltas set below"), "checkByDelta", T::boolean},
      {QStringLiteral("Check by Price"), QStringLiteral("Filter options based on strikes and prices"), "checkByPrice", T::boolean},
      {QStringLiteral("Max Margin"), QStringLiteral("Max margin allowed for one trade (in USD)"), "maxMargin", T::real},
      {QStringLiteral("Max Net Debit"), QStringLiteral("Max debit you are willing to pay for one trade (in USD)"), "maxNetDebit", T::real},
      {QStringLiteral("Min Delta"), QStringLiteral("Min allowed delta"), "minDelta", T::real},
      {QStringLiteral("Max Delta"), QStringLiteral("Max allowed delta"), "maxDelta", T::real},
      {QStringLiteral("Min Delta for a Put"), QStringLiteral("Min allowed delta for a put"), "minDeltaPut", T::real},
      {QStringLiteral("Max Delta for a put"), QStringLiteral("Max allowed delta for a put"), "maxDeltaPut", T::real},
      {QStringLiteral("Min delta for a call"), QStringLiteral("Min allowed delta for a call"), "minDeltaCall", T::real},
      {QStringLiteral("Max delta for a call"), QStringLiteral("Max allowed delta for a call"), "maxDeltaCall", T::real},
      {QStringLiteral("Max MA20 Threshold"), QString(), "maxThresholdMa", T::real},
      {QStringLiteral("Min Price Difference"), QString(), "minPriceDiff", T::real},
      {QStringLiteral("Max Net Debit Percentage"), QStringLiteral("How much compared to underlying price net debit can be?"),
       "maxNetDebitPercentage", T::real},
      {QStringLiteral("Max Average Move Percentile"), QString(), "maxPriceMovePercentile", T::real},
      {QStringLiteral("Min Net Credit"), QStringLiteral("Min acceptable credit for a trade"), "minNetCredit", T::real},
      {QStringLiteral("Min Safety Percentage"), QString(), "minSafetyPercentage", T::real},
      {QStringLiteral("Safe Price Move Margin"), QString(), "safePriceMoveMargin", T::real},
      {QStringLiteral("Spread to Price Ratio"), QString(), "spreadToPriceRatio", T::real},
      {QStringLiteral("Max Margin Multiplier"), QStringLiteral("How much compared to underlying price max margin can be?"),
       "maxMarginMultiplier", T::real},
      {QStringLiteral("Min Margin to Return"), QStringLiteral("What is the min acceptable margin to return ratio?"),
       "minMarginToReturnPercentage", T::real},
      {QStringLiteral("Min Spread to Price"), QStringLiteral("What is the min acceptable spread to price ratio?"), "minSpreadToPriceRatio",
       T::real},
      {QStringLiteral("Max Spread"), QStringLiteral("Max allowed strikes spread"), "maxSpread", T::real},
      {QStringLiteral("Min Spread"), QStringLiteral("Min allowed strikes spread"), "minSpread", T::real},
  }};
  return fields;
}

Json FilterDisplayField::toJson() const {
  Json out = Json::object();
  out["title"] = field.title.toStdString();
  out["subtitle"] = field.subtitle.toStdString();
  out["key"] = std::string(field.key);
  out["type"] = field.typeName().toStdString();
  // Visiting the variant assigns the held bool, double or integer itself, so the value is not
  // forced into one common number type.
  std::visit([&](auto v) { out["value"] = v; }, value);
  return out;
}

// ---- the record --------------------------------------------------------------

const records::Table<StrategyFilterOption> &StrategyFilterOption::table() {
  using F = records::Fields<FilterOption>;
  // Describes how the record is read and written, once for all records. Fields are added in a
  // deliberate sequence, starting with the common base fields, and fromJson and toJson both run
  // through this table, so a member missing here is neither loaded nor saved by them.
  static const records::Table<FilterOption> table = [] {
    std::vector<records::Field<FilterOption>> fields = F::base();
    fields.push_back(F::text({"strategyId", "strategyType"}, &FilterOption::strategyId));
    // Writes the strategy id a second time under "strategyType". The empty reader is enough
    // because the text field above already accepts that key as an alias.
    fields.push_back(F::custom({}, [](FilterOption &, const records::FieldValues &) {}, "strategyType",
                               [](const FilterOption &o) -> Json { return o.strategyId.toStdString(); }));
    // A default-constructed record supplies the fallback values, so the in-class initializers in
    // the header remain the one place where these defaults are set.
    const FilterOption defaults;
    for (const FilterKeyMember &t : filterThresholds()) {
      if (const auto *real = std::get_if<double FilterOption::*>(&t.member)) {
        fields.push_back(F::number({t.key}, *real).orDefault(defaults.**real));
      } else {
        // The list holds only double and bool members, so whatever is not a double must be a bool
        // here.
        const auto flag = std::get<bool FilterOption::*>(t.member);
        fields.push_back(F::boolean({t.key}, flag).orDefault(defaults.*flag));
      }
    }
    fields.push_back(F::number({"minIv"}, &FilterOption::minIv).orDefault(defaults.minIv));
    fields.push_back(F::number({"maxIv"}, &FilterOption::maxIv).orDefault(defaults.maxIv));
    fields.push_back(F::integer({"minVolume"}, &FilterOption::minVolume).orDefault(defaults.minVolume));
    fields.push_back(F::integer({"minOpenInterest"}, &FilterOption::minOpenInterest).orDefault(defaults.minOpenInterest));
    // Accepts both spellings but writes "minDte"; the alias fields below add "minDTE" to the
    // output. When both are present the first key wins: {"minDTE": 20, "minDte": 15} reads as 20.
    // Code that edits the JSON directly therefore has to change both keys.
    fields.push_back(F::integer({"minDTE", "minDte"}, &FilterOption::minDte).orDefault(defaults.minDte).as("minDte"));
    fields.push_back(F::integer({"maxDTE", "maxDte"}, &FilterOption::maxDte).orDefault(defaults.maxDte).as("maxDte"));
    fields.push_back(writtenAlias("minDTE", &FilterOption::minDte));
    fields.push_back(writtenAlias("maxDTE", &FilterOption::maxDte));
    fields.push_back(F::number({"maxBidAskSpread"}, &FilterOption::maxBidAskSpread).orDefault(defaults.maxBidAskSpread));
    fields.push_back(F::number({"minPremium"}, &FilterOption::minPremium).orDefault(defaults.minPremium));
    fields.push_back(F::number({"minRoi"}, &FilterOption::minRoi).orDefault(defaults.minRoi));
    fields.push_back(F::boolean({"isActive"}, &FilterOption::isActive).orDefault(true));
    fields.push_back(F::custom(
        {"metadata"},
        [](FilterOption &o, const records::FieldValues &v) {
          // v[0] is the value for "metadata", the only key this field asks for. A missing one
          // becomes an empty object, so a record that has been read holds an object here; another
          // kind of value is rejected instead of being replaced.
          if (v[0].isMissing()) o.metadata = Json::object();
          else if (v[0].isObject()) o.metadata = v[0].toJson();
          else throw JsonTypeError("metadata", "an object");
        },
        "metadata", [](const FilterOption &o) -> Json { return o.metadata; }));
    // The members from here on that are std::optional have no default to fall back on, so they use
    // omitWhenEmpty in place of orDefault.
    fields.push_back(F::number({"minThresholdMa"}, &FilterOption::minThresholdMa).omitWhenEmpty());
    fields.push_back(F::number({"profitTargetPercent"}, &FilterOption::profitTargetPercent).omitWhenEmpty());
    fields.push_back(F::boolean({"hasExpirationOption"}, &FilterOption::hasExpirationOption).omitWhenEmpty());
    fields.push_back(F::number({"maxSpreadWidth"}, &FilterOption::maxSpreadWidth).omitWhenEmpty());
    fields.push_back(F::text({"userId"}, &FilterOption::userId).omitWhenEmpty());
    fields.push_back(F::boolean({"isDefault"}, &FilterOption::isDefault).orDefault(false));
    fields.push_back(F::text({"name"}, &FilterOption::name).omitWhenEmpty());
    fields.push_back(F::text({"description"}, &FilterOption::description).omitWhenEmpty());
    return records::Table<FilterOption>("StrategyFilterOption", std::move(fields));
  }();
  return table;
}

StrategyFilterOption StrategyFilterOption::create(const QString &id, const QString &strategyId, const DateTime &createdAt,
                                                  const DateTime &updatedAt) {
  // Only the four base and id values are set below; the rest comes from the in-class initializers,
  // with isDefault false and the optional fields unset.
  StrategyFilterOption o;
  o.id = id;
  o.strategyId = strategyId;
  o.createdAt = createdAt;
  o.updatedAt = updatedAt;
  return o;
}

StrategyFilterOption StrategyFilterOption::fromJson(const Json &json) { return table().read(json); }
StrategyFilterOption StrategyFilterOption::fromJson(const JsonView &json) { return table().read(json); }
Json StrategyFilterOption::toJson() const { return table().write(*this); }

// Uses the key names of StrategyFilter: the id goes out as "strategyType", isActive as "enabled",
// and the DTE limits only in the "minDTE"/"maxDTE" spelling. The record's id, dates, name,
// metadata and IV limits are not part of this body.
Json StrategyFilterOption::toStrategyFilterJson() const {
  Json out = Json::object();
  out["strategyType"] = strategyId.toStdString();
  out["enabled"] = isActive;
  for (const char *key : {"maxThresholdMa", "minPriceDiff", "maxNetDebitPercentage", "maxPriceMovePercentile", "checkByDelta",
                          "checkByPrice", "maxDeltaPut", "minDeltaPut", "maxDeltaCall", "minDeltaCall", "minDelta", "maxDelta",
                          "minNetCredit", "maxNetDebit", "maxMargin", "maxMarginMultiplier", "minSafetyPercentage",
                          "safePriceMoveMargin", "spreadToPriceRatio", "minSpreadToPriceRatio", "minMarginToReturnPercentage",
                          "maxSpread", "minSpread", "minPremium"}) {
    // The result of fieldValue is dereferenced without a test. This holds because each key in the
    // list names a non-optional member found in filterValueFields(); adding an optional field or a
    // misspelled key would dereference an empty optional, which is undefined behaviour.
    std::visit([&](auto v) { out[key] = v; }, *fieldValue(key));
  }
  out["minDTE"] = minDte;
  out["maxDTE"] = maxDte;
  out["minVolume"] = minVolume;
  out["minOpenInterest"] = minOpenInterest;
  return out;
}

StrategyFilterOption StrategyFilterOption::copyWith(std::optional<QString> newId, std::optional<DateTime> newCreatedAt,
                                                    std::optional<DateTime> newUpdatedAt) const {
  // Starts from a full copy, so isDefault, userId and the optional fields carry over too: a copy
  // of a defaults record still has isDefault true. An argument left out keeps the current value.
  StrategyFilterOption o = *this;
  if (newId) o.id = *newId;
  if (newCreatedAt) o.createdAt = *newCreatedAt;
  if (newUpdatedAt) o.updatedAt = *newUpdatedAt;
  return o;
}

StrategyFilterOption StrategyFilterOption::defaultsFor(const QString &strategyId) {
  // The time is taken once, so createdAt and updatedAt are equal.
  const DateTime now = DateTime::now();
  StrategyFilterOption o = create(QString(), strategyId, now, now);
  // For "DEBIT_PUT_SPREAD" this lowers minMarginToReturnPercentage from 30 to 2.5 and
  // maxPriceMovePercentile from 80 to 20, while minDelta stays at 0.25. An unknown id, or a known
  // one in lower case, keeps the plain record defaults and is still marked isDefault.
  applyOverrides(o, overridesFor(strategyId, Qt::CaseSensitive));
  o.isDefault = true;
  return o;
}

StrategyFilterOption StrategyFilterOption::searchDefaults(const QString &strategyId) {
  // Begins with the generic profile, so the loop only has to replace it when a named one matches.
  const ScanProfile *profile = &kScanProfiles.back();
  for (const ScanProfile &p : kScanProfiles) {
    if (!p.key.empty() && QString::compare(strategyId, QLatin1String(p.key.data(), static_cast<qsizetype>(p.key.size())),
                                           Qt::CaseInsensitive) == 0) {
      // No early exit is needed, since the profile keys differ from one another and at most one
      // can match.
      profile = &p;
    }
  }
  const DateTime now = DateTime::now();
  // Unlike defaultsFor, the strategy id also serves as the record id, and isDefault stays false.
  StrategyFilterOption o = create(strategyId, strategyId, now, now);
  o.name = profile->name ? QString::fromLatin1(profile->name) : strategyId;
  o.minIv = profile->minIv;
  o.maxIv = profile->maxIv;
  o.minVolume = profile->minVolume;
  o.minOpenInterest = profile->minOpenInterest;
  o.minDte = profile->minDte;
  o.maxDte = profile->maxDte;
  o.minDelta = profile->minDelta;
  o.maxDelta = profile->maxDelta;
  o.maxBidAskSpread = profile->maxBidAskSpread;
  o.minPremium = profile->minPremium;
  o.minRoi = profile->minRoi;
  // Assigning a QString gives the optional a value, though an empty one. In records from
  // defaultsFor userId stays unset, and operator== treats the two states as different.
  o.userId = QString();
  o.isActive = true;
  o.metadata = Json::object();
  // The strategy's own thresholds win over the profile's delta bounds.
  applyOverrides(o, overridesFor(strategyId, Qt::CaseInsensitive));
  return o;
}

std::span<const std::string_view> StrategyFilterOption::relevantFilterKeys(const QString &strategyId) {
  const StrategyOverrides *e = overridesFor(strategyId, Qt::CaseSensitive);
  if (!e) return {};
  // The span points into the static override table, so callers may keep it without copying. The
  // keys come in row order, which is not the screen order.
  return e->keys;
}

bool StrategyFilterOption::isRelevantField(std::string_view key) const {
  // Relevance depends on this record's strategyId in exact case. A record made by searchDefaults
  // for "short_put" has the short-put thresholds but no relevant fields.
  for (std::string_view k : relevantFilterKeys(strategyId)) {
    if (k == key) return true;
  }
  return false;
}

// Looks the key up by exact text and reads the value from this record, so it reflects the current
// setting and not the strategy default.
std::optional<FilterFieldValue> StrategyFilterOption::fieldValue(std::string_view key) const {
  for (const FilterKeyMember &f : filterValueFields()) {
    if (f.key == key) return valueOf(*this, f.member);
  }
  return std::nullopt;
}

std::vector<FilterDisplayField> StrategyFilterOption::displayFields() const {
  std::vector<FilterDisplayField> out;
  // Walking the descriptors rather than the strategy's keys is what gives the screen order. For
  // CREDIT_PUT_SPREAD the result has eight rows starting with maxMargin and then maxDeltaPut,
  // although its override row begins with maxPriceMovePercentile. An id without overrides gives an
  // empty list.
  for (const FilterFieldDescriptor &d : filterOptionFields()) {
    if (!isRelevantField(d.key)) continue;
    if (const auto value = fieldValue(d.key)) out.push_back({d, *value});
  }
  return out;
}

// The header includes only the forward declarations of the record table, so its member functions
// are instantiated here, where record_table_impl.h is included, for other source files to link
// against.
template class records::Table<StrategyFilterOption>;

}  // namespace tarvolo
