// The catalogue of built-in strategies and the factory that makes a strategy
// object for a strategy type id.
#include "strategies/strategy.h"
#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"
#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/stocks/strock_trade_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"
#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"

#include <array>
#include <exception>

namespace tarvolo {

namespace {

// The family alone decides which class catalogueMake builds. A new enumerator needs its own case
// in that switch, otherwise its rows end up as plain Strategy objects.
enum class CatalogueFamily { longOption, shortOption, creditVertical, debitVertical, ironCondor, ironButterfly, strangle, straddle };

// Rows are filled by position, so the field order is part of the tables' format. Three bools stand
// side by side, and swapping two of them in a row still compiles. The views point at string
// literals, which live as long as the program.
struct CatalogueRow {
  QStringView id;
  CatalogueFamily family;
  bool isShort;
  QStringView side;
  std::int64_t minDte;
  std::int64_t maxDte;
  // Goes into the config unchanged and is an upper limit on a 0 to 1 scale for the short rows
  // (0.5).
  double maxDelta;
  bool isBullish;
  bool isBearish;
  bool isNeutral;
  // Defaulted and last, so a row can leave it out. Only the two covered rows set it.
  bool isCovered = false;
};

// A maxDelta of 100 lets every option of |delta| >= Strategy::minDelta through.
constexpr double kCatalogueAnyDelta = 100;

// The searchable strategies, in list order.
constexpr std::array<CatalogueRow, 16> kCatalogueRows{{
    {u"LONG_CALL", CatalogueFamily::longOption, false, u"call", 40, 55, kCatalogueAnyDelta, true, false, false},
    {u"LONG_PUT", CatalogueFamily::longOption, false, u"put", 40, 55, kCatalogueAnyDelta, false, true, false},
    {u"SHORT_PUT", CatalogueFamily::shortOption, true, u"put", 30, 55, 0.5, true, false, true},
    {u"SHORT_CALL", CatalogueFamily::shortOption, true, u"call", 30, 55, 0.5, false, true, true},
    {u"CREDIT_PUT_SPREAD", CatalogueFamily::creditVertical, true, u"put", 30, 55, 0.5, true, false, true},
    {u"CREDIT_CALL_SPREAD", CatalogueFamily::creditVertical, true, u"call", 30, 55, 0.5, false, true, true},
    {u"DEBIT_PUT_SPREAD", CatalogueFamily::debitVertical, false, u"put", 40, 55, kCatalogueAnyDelta, false, true, false},
    {u"DEBIT_CALL_SPREAD", CatalogueFamily::debitVertical, false, u"call", 40, 55, kCatalogueAnyDelta, true, false, false},
    {u"SHORT_IRON_CONDOR", CatalogueFamily::ironCondor, true, u"put", 30, 55, 0.5, false, false, true},
    {u"LONG_IRON_CONDOR", CatalogueFamily::ironCondor, false, u"put", 40, 55, kCatalogueAnyDelta, false, false, true},
    {u"SHORT_BUTTERFLY", CatalogueFamily::ironButterfly, true, u"put", 30, 55, 0.5, false, false, true},
    {u"LONG_BUTTERFLY", CatalogueFamily::ironButterfly, false, u"put", 40, 55, kCatalogueAnyDelta, false, false, true},
    {u"LONG_STRANGLE", CatalogueFamily::strangle, false, u"put", 40, 55, kCatalogueAnyDelta, false, false, true},
    {u"SHORT_STRANGLE", CatalogueFamily::strangle, true, u"put", 30, 55, 0.5, false, false, true},
    {u"LONG_STRADDLE", CatalogueFamily::straddle, false, u"put", 40, 55, kCatalogueAnyDelta, false, false, true},
    {u"SHORT_STRADDLE", CatalogueFamily::straddle, true, u"put", 40, 55, kCatalogueAnyDelta, false, false, true},
}};

// The factory's own rows where they differ from the list: the short and
// covered single options carry no direction flag.
constexpr std::array<CatalogueRow, 4> kFactoryOwnRows{{
    {u"SHORT_PUT", CatalogueFamily::shortOption, true, u"put", 30, 55, 0.5, false, false, false},
    {u"SHORT_CALL", CatalogueFamily::shortOption, true, u"call", 30, 55, 0.5, false, false, false},
    {u"COVERED_PUT", CatalogueFamily::shortOption, true, u"put", 30, 55, 0.5, false, false, false, true},
    {u"COVERED_CALL", CatalogueFamily::shortOption, true, u"call", 30, 55, 0.5, false, false, false, true},
}};

// Names are kept apart from the rows because only fromId hands them out. An id without an entry
// here simply gets no name.
struct CatalogueName {
  QStringView id;
  QStringView name;
};

// The names the factory gives; the multi-leg strategies have none.
constexpr std::array<CatalogueName, 10> kFactoryNames{{
    {u"SHORT_PUT", u"Short Put"},
    {u"SHORT_CALL", u"Short Call"},
    {u"LONG_CALL", u"Long Call"},
    {u"LONG_PUT", u"Long Put"},
    {u"COVERED_PUT", u"Covered Put"},
    {u"COVERED_CALL", u"Covered Call"},
    {u"CREDIT_PUT_SPREAD", u"Credit Put Spread"},
    {u"CREDIT_CALL_SPREAD", u"Credit Call Spread"},
    {u"DEBIT_PUT_SPREAD", u"Debit Put Spread"},
    {u"DEBIT_CALL_SPREAD", u"Debit Call Spread"},
}};

// A linear search that returns the first match, or null when the id is in no row. It is a template
// so that tables of different sizes can share it. The pointer refers to a constexpr table and
// never dangles.
template <std::size_t N>
const CatalogueRow *catalogueFindRow(const std::array<CatalogueRow, N> &rows, QStringView id) {
  for (const CatalogueRow &row : rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Copies a row into a StrategyConfig and moves it into the class of the row's family. The caller
// owns the result, and later changes to that object can't reach the table.
std::unique_ptr<Strategy> catalogueMake(const CatalogueRow &row, std::optional<QString> name) {
  StrategyConfig config;
  config.id = row.id.toString();
  config.name = std::move(name);
  config.isShort = row.isShort;
  config.isCovered = row.isCovered;
  config.isBullish = row.isBullish;
  config.isBearish = row.isBearish;
  config.isNeutral = row.isNeutral;
  config.sideToCheck = row.side.toString();
  config.minDte = row.minDte;
  config.maxDte = row.maxDte;
  config.maxDelta = row.maxDelta;
  switch (row.family) {
    case CatalogueFamily::longOption:
      return std::make_unique<LongNakedOptionStrategy>(std::move(config));
    case CatalogueFamily::shortOption:
      return std::make_unique<ShortOptionStrategy>(std::move(config));
    case CatalogueFamily::creditVertical:
      return std::make_unique<CreditVerticalStrategy>(std::move(config));
    case CatalogueFamily::debitVertical:
      return std::make_unique<DebitVerticalStrategy>(std::move(config));
    case CatalogueFamily::ironCondor:
      return std::make_unique<IronCondorStrategy>(std::move(config));
    case CatalogueFamily::ironButterfly:
      return std::make_unique<IronButterflyStrategy>(std::move(config));
    case CatalogueFamily::strangle:
      return std::make_unique<StrangleStrategy>(std::move(config));
    case CatalogueFamily::straddle:
      return std::make_unique<StraddleStrategy>(std::move(config));
  }
  // No listed family gets here, since each has a case above. It gives the function a return value
  // on every path.
  return std::make_unique<Strategy>(std::move(config));
}

}  // namespace

// Builds a new set of objects on each call, in table order and without names. The covered options
// and stock trades are not in this list; they can be had only through fromId.
std::vector<std::unique_ptr<Strategy>> Strategy::all() {
  std::vector<std::unique_ptr<Strategy>> out;
  out.reserve(kCatalogueRows.size());
  for (const CatalogueRow &row : kCatalogueRows) out.push_back(catalogueMake(row, std::nullopt));
  return out;
}

// Resolves an id in three steps: the stock trades, the factory's own rows, then the searchable
// list. An id found nowhere yields a default Strategy rather than null, so callers can't detect an
// unknown id by a null test.
std::unique_ptr<Strategy> Strategy::fromId(QStringView id) {
  if (id == u"STOCK_TRADE_LONG") return std::make_unique<StrockTradeStrategy>(id.toString(), false);
  if (id == u"STOCK_TRADE_SHORT") return std::make_unique<StrockTradeStrategy>(id.toString(), true);
  // This table must be searched first because SHORT_PUT and SHORT_CALL are in both. With the order
  // reversed, fromId("SHORT_PUT") would come back bullish and neutral, as it does from all().
  const CatalogueRow *row = catalogueFindRow(kFactoryOwnRows, id);
  if (!row) row = catalogueFindRow(kCatalogueRows, id);
  if (!row) return std::make_unique<Strategy>();
  std::optional<QString> name;
  // The ids in the name table are unique, so at most one entry matches. For LONG_STRANGLE none
  // does, and the name stays nullopt.
  for (const CatalogueName &n : kFactoryNames) {
    if (n.id == id) name = n.name.toString();
  }
  return catalogueMake(*row, std::move(name));
}

// Returns null when the trade has no usable id or when construction throws a std::exception. An
// unknown but non-empty id still gives the default Strategy from fromId.
std::unique_ptr<Strategy> Strategy::fromTrade(const Trade &trade) {
  // strategyType wins whenever it holds a value, even an empty one: an empty type leads to null
  // below and does not fall back to strategyName.
  const std::optional<QString> &id = trade.strategyType ? trade.strategyType : trade.strategyName;
  if (!id || id->isEmpty()) return nullptr;
  try {
    return fromId(*id);
  } catch (const std::exception &) {
    return nullptr;
  }
}

// Joins the id unchanged into the path, so LONG_CALL gives assets/strategies/LONG_CALL.png.
// Neither the id nor the existence of the image is checked.
QString Strategy::imagePathFor(QStringView id) {
  QString path = QStringLiteral("assets/strategies/");
  path.append(id);
  path.append(QLatin1String(".png"));
  return path;
}

}  // namespace tarvolo
