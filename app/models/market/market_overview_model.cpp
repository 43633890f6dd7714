/*
 * Reads the market overview answers: movers, indicator lists, breadth, indices, sectors and single
 * quotes. Company rows from the movers, indicators and sectors go through rowsOf and
 * MarketRow::listFromJson into one field table, so a row reads the same wherever it appears.
 * Figures there are parsed by parseMarketNumber, which gives nothing where it finds no number. The
 * single quote has its own table with a different number rule.
 */
#include "models/market/market_overview_model.h"

#include "models/common/base_model.h"
#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

// Filters the text down to digits, signs and points, then parses what is left as a whole. "+2.5%"
// becomes "+2.5" and reads 2.5, while "3-5" keeps its inner sign, fails to parse and gives
// nothing.
std::optional<double> parseMarketNumber(const JsonView &value) {
  if (value.isNumber()) return value.number();
  if (!value.isText()) return std::nullopt;
  QString kept;
  for (const QChar c : value.qtext())
    if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) kept += c;
  // "N/A" keeps no character and "-" keeps only a sign; both mean that no figure was given.
  if (kept.isEmpty() || kept == QLatin1String("+") || kept == QLatin1String("-")) return std::nullopt;
  bool ok = false;
  const double d = kept.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

namespace {

// Builds a rule that tries the values in the order of the keys and stops at the first that parses.
// With "price" as "N/A" and "lastPrice" as 12.5 the result is 12.5, because an unreadable value
// does not end the search. If none parses, the member keeps its empty state.
template <class R>
records::Field<R> marketNumber(std::initializer_list<std::string_view> keys, std::optional<double> R::*member) {
  // The member pointer is captured by value because the rule is kept in the table and runs long
  // after this call has returned.
  return records::Fields<R>::custom(keys, [member](R &r, const records::FieldValues &v) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (auto n = parseMarketNumber(v[i])) {
        r.*member = n;
        return;
      }
  });
}

const records::Table<MarketRow> &marketRowTable() {
  using F = records::Fields<MarketRow>;
  using R = MarketRow;
  // The order of keys within a rule is its priority, so reordering them changes which figure wins
  // when a row carries several, such as both "sma50" and "ema50".
  static const records::Table<R> table(
      "MarketRow", {
                       F::textForm({"ticker", "symbol"}, &R::ticker).orDefault(QString()),
                       F::textForm({"name"}, &R::name),
                       F::textForm({"currency"}, &R::currency),
                       marketNumber({"price", "lastPrice"}, &R::price),
                       marketNumber({"change"}, &R::change),
                       marketNumber({"changePercent"}, &R::changePercent),
                       marketNumber({"volume"}, &R::volume),
                       marketNumber({"volumeRatio"}, &R::volumeRatio),
                       marketNumber({"return52Week"}, &R::return52Week),
                       marketNumber({"rsi", "RSI", "rsi14"}, &R::rsi),
                       marketNumber({"sma50", "ma50", "ema50"}, &R::movingAverage50),
                       marketNumber({"sma200", "ma200", "ema200"}, &R::movingAverage200),
                       marketNumber({"percentFromMA50"}, &R::percentFromMA50),
                       marketNumber({"percentFromMA200"}, &R::percentFromMA200),
                       marketNumber({"percentFromMA"}, &R::percentFromMA),
                       marketNumber({"value"}, &R::value),
                       marketNumber({"secondary_value"}, &R::secondaryValue),
                   });
  return table;
}

const records::Table<MarketQuote> &marketQuoteTable() {
  using F = records::Fields<MarketQuote>;
  using R = MarketQuote;
  static const records::Table<R> table("MarketQuote", {
                                                          F::lenientDouble({"price"}, &R::price),
                                                          F::lenientDouble({"changePercent"}, &R::changePercent),
                                                          F::lenientDouble({"volume"}, &R::volume),
                                                      });
  return table;
}

// A missing key, a parent that is no object and a value that is no list all end in an empty
// vector, which lets the callers skip their own checks.
std::vector<MarketRow> rowsOf(const Json &json, const char *key) {
  if (!json.is_object()) return {};
  const auto it = json.find(key);
  return it == json.end() ? std::vector<MarketRow>() : MarketRow::listFromJson(JsonView::of(*it));
}

// Callers check that json is an object first. A name that is absent or not text gives an empty
// string, and the sector or industry is still kept.
QString nameOf(const Json &json) {
  const auto it = json.find("name");
  return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

MarketRow MarketRow::fromJson(const Json &json) { return marketRowTable().read(json); }
MarketRow MarketRow::fromJson(const JsonView &json) { return marketRowTable().read(json); }

std::vector<MarketRow> MarketRow::listFromJson(const JsonView &list) {
  std::vector<MarketRow> out;
  if (list.isList()) marketRowTable().readObjects(list, out);
  return out;
}

// The values are matched to members by position, and all three have the same type, so a changed
// member order in the struct would swap lists without a compile error.
MarketMovers MarketMovers::fromJson(const Json &json) {
  return MarketMovers{rowsOf(json, "gainers"), rowsOf(json, "losers"), rowsOf(json, "mostActive")};
}

MarketIndicators MarketIndicators::fromJson(const Json &json) {
  MarketIndicators out;
  out.overbought = rowsOf(json, "overbought");
  out.oversold = rowsOf(json, "oversold");
  out.nearSMA50Above = rowsOf(json, "nearSMA50Above");
  out.nearSMA50Below = rowsOf(json, "nearSMA50Below");
  out.nearSMA200Above = rowsOf(json, "nearSMA200Above");
  out.nearSMA200Below = rowsOf(json, "nearSMA200Below");
  out.newHighs = rowsOf(json, "newHighs");
  out.newLows = rowsOf(json, "newLows");
  out.volumeSpikes = rowsOf(json, "volumeSpikes");
  out.lowVolume = rowsOf(json, "lowVolume");
  return out;
}

// Walks pointers to the lists to avoid copying the vectors. A list added to the struct must be
// added here too, or rows held only there go unnoticed.
bool MarketIndicators::holdsRows() const {
  for (const auto *list : {&overbought, &oversold, &nearSMA50Above, &nearSMA50Below, &nearSMA200Above, &nearSMA200Below,
                           &newHighs, &newLows, &volumeSpikes, &lowVolume})
    if (!list->empty()) return true;
  return false;
}

MarketBreadth MarketBreadth::fromJson(const Json &json) {
  const JsonView view = JsonView::of(json);
  const auto number = [&view](const char *key) { return parseMarketNumber(view.member(key)).value_or(0); };
  if (!view.isObject()) return {};
  // Filled by position, so the order must follow the struct. The ratio is taken as sent, not
  // worked out from advances and declines.
  return MarketBreadth{number("advances"), number("declines"), number("unchanged"), number("ratio")};
}

QMap<QString, MarketIndexQuote> marketIndicesFromJson(const Json &json) {
  QMap<QString, MarketIndexQuote> out;
  if (!json.is_object()) return out;
  for (const auto &[name, row] : json.items()) {
    if (!row.is_object()) continue;
    const JsonView view = JsonView::of(row);
    // An index whose figures cannot be read still gets an entry, with empty optionals, so its
    // symbol stays visible to callers. The map orders entries by symbol, not by their place in the
    // answer.
    out.insert(QString::fromStdString(name),
               MarketIndexQuote{parseMarketNumber(view.member("price")), parseMarketNumber(view.member("changePercent"))});
  }
  return out;
}

SectorPerformance SectorPerformance::fromJson(const Json &json) {
  SectorPerformance out;
  if (!json.is_object()) return out;
  out.name = nameOf(json);
  // Industries that are missing or not a list are passed over without ending the read, and the
  // sector's direct companies are read either way.
  if (const auto it = json.find("industries"); it != json.end() && it->is_array()) {
    for (const Json &industry : *it) {
      if (!industry.is_object()) continue;
      out.industries.push_back(IndustryPerformance{nameOf(industry), rowsOf(industry, "companies")});
    }
  }
  out.companies = rowsOf(json, "companies");
  return out;
}

// Keeps the sectors in list order; a null or other non-list value gives no sectors.
std::vector<SectorPerformance> SectorPerformance::listFromJson(const Json &list) {
  std::vector<SectorPerformance> out;
  if (!list.is_array()) return out;
  for (const Json &sector : list)
    if (sector.is_object()) out.push_back(fromJson(sector));
  return out;
}

// Uses the lenient double rule of its own table, not parseMarketNumber, so the text filtering of
// market rows does not apply to quotes.
MarketQuote MarketQuote::fromJson(const Json &json) { return marketQuoteTable().read(json); }

template class records::Table<MarketRow>;
template class records::Table<MarketQuote>;

}  // namespace tarvolo
