// Readers and text forms of the heatmap's wire records.
#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_readers.h"
#include "features/heatmap/models/heatmap_status.h"
#include "features/heatmap/models/orderbook_records.h"
#include "features/heatmap/models/trade_event.h"

#include "models/common/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tarvolo {

using namespace heatmapread;

namespace {

QString numberText(double value) { return QString::fromStdString(shortestDoubleText(value)); }

// A record read by one of the in-place readers into a fresh value.
template <class T>
T readNew(void (*read)(const JsonView &, T &), const JsonView &value) {
  // The record is local, so a read that throws leaves the caller with nothing half filled, unlike
  // a direct call of the in-place reader.
  T record;
  read(value, record);
  return record;
}

// Levels of a required list in which every element must be a level list.
void readStrictLevels(const JsonView &list, std::string_view key, PriceLevels &out) {
  // The levels are appended, so those of an earlier event in a reused record must go first.
  out.clear();
  list.forEachElement([&](const JsonView &element) {
    // One bad element fails the whole read, and the levels before it are then already in `out`.
    if (!element.isList()) throw HeatmapParseError("type error: an element of \"" + std::string(key) + "\" is not a list");
    out.push_back(PriceLevel::fromList(element));
  });
}

// Levels of a normalised side: a list's list elements; anything else reads empty.
void readLenientLevels(const JsonView &value, PriceLevels &out) {
  out.clear();
  if (!value.isList()) return;
  value.forEachElement([&](const JsonView &element) {
    // Elements that are not lists are skipped, but a list with fewer than two elements still
    // throws from PriceLevel::fromList.
    if (element.isList()) out.push_back(PriceLevel::fromList(element));
  });
}

// Shared by the perpetual and spot readers. Fields of `out` are overwritten as the checks pass, so
// after a throw the record may mix the new event's ids with the previous event's levels and must
// not be applied.
void readRawDelta(const JsonView &event, OrderbookDelta &out, bool perpetual) {
  if (!event.isObject()) throw HeatmapParseError("type error: the depth event is not an object");
  // Only the type of "e" is checked; its value is not compared with anything, so picking the right
  // reader is up to the caller.
  if (!event.member("e").isText()) throw HeatmapParseError("type error: \"e\" is not text");
  out.eventTimeMs = requireIntegerMember(event, "E");
  if (perpetual) {
    // Must be present and an integer, though the value is not kept.
    requireIntegerMember(event, "T");
  } else {
    validateOptionalInteger(event, "T");
  }
  const JsonView symbol = event.member("s");
  if (!symbol.isText()) throw HeatmapParseError("type error: \"s\" is not text");
  assignText(out.symbol, symbol.text());
  out.firstUpdateId = requireIntegerMember(event, "U");
  out.finalUpdateId = requireIntegerMember(event, "u");
  const JsonView previous = event.member("pu");
  // A spot event may leave "pu" out, but one that carries it is held to the same integer check as
  // a perpetual event.
  if (perpetual || !previous.isMissing()) {
    out.previousFinalUpdateId = requireIntegerMember(event, "pu");
  } else {
    // Without the reset a reused record would keep the previous id of an earlier event.
    out.previousFinalUpdateId.reset();
  }
  readStrictLevels(requireListMember(event, "b"), "b", out.bids);
  readStrictLevels(requireListMember(event, "a"), "a", out.asks);
}

// A raw trade's price or quantity: decimal text, required.
double decimalText(const JsonView &event, std::string_view key) {
  const JsonView v = event.member(key);
  // A JSON number is refused here, even though lenientDecimal would take it.
  if (!v.isText()) throw HeatmapParseError("type error: \"" + std::string(key) + "\" is not text");
  const std::optional<double> parsed = parseFloatLiteral(v.text());
  // Text that does not parse is an error rather than the 0 of the lenient reader, so a damaged
  // trade cannot pass as one at price 0.
  if (!parsed) throw HeatmapParseError("format error: \"" + std::string(key) + "\" is not a decimal number");
  return *parsed;
}

}  // namespace

// --- PriceLevel ---------------------------------------------------------------

PriceLevel PriceLevel::fromList(const JsonView &level) {
  if (!level.isList()) throw HeatmapParseError("type error: a price level is not a list");
  PriceLevel result;
  // Counts every element, while only the first two are read: ["100.5", "2", "x"] gives price 100.5
  // and quantity 2, and the third is ignored.
  int index = 0;
  level.forEachElement([&](const JsonView &element) {
    if (index == 0) result.price = lenientDecimal(element);
    if (index == 1) result.quantity = lenientDecimal(element);
    ++index;
  });
  // The count is known only after the walk. It checks presence alone: an element that is there but
  // unreadable has become 0.
  if (index < 2) throw HeatmapParseError("format error: a price level has fewer than two elements");
  return result;
}

QString PriceLevel::toString() const {
  return QStringLiteral("PriceLevel(price: ") + numberText(price) + QStringLiteral(", qty: ") + numberText(quantity) +
         QLatin1Char(')');
}

// --- OrderbookSnapshot ----------------------------------------------------------

OrderbookSnapshot OrderbookSnapshot::fromJson(const JsonView &book, std::int64_t receivedAtMs) {
  if (!book.isObject()) throw HeatmapParseError("type error: the book is not an object");
  OrderbookSnapshot snapshot;
  // The id is read leniently, with 0 for an absent one, while both sides of the book must be
  // present and well formed.
  snapshot.lastUpdateId = textOrZeroInteger(book.member("lastUpdateId"));
  snapshot.receivedAtMs = receivedAtMs;
  readStrictLevels(requireListMember(book, "bids"), "bids", snapshot.bids);
  readStrictLevels(requireListMember(book, "asks"), "asks", snapshot.asks);
  return snapshot;
}

QString OrderbookSnapshot::toString() const {
  return QStringLiteral("OrderbookSnapshot(lastUpdateId: %1, bids: %2, asks: %3)")
      .arg(lastUpdateId)
      .arg(bids.size())
      .arg(asks.size());
}

// --- OrderbookDelta -------------------------------------------------------------

void OrderbookDelta::readPerpEvent(const JsonView &event, OrderbookDelta &out) { readRawDelta(event, out, true); }
void OrderbookDelta::readSpotEvent(const JsonView &event, OrderbookDelta &out) { readRawDelta(event, out, false); }

// Unreadable ids become 0 and an unreadable event time becomes the local clock, but a symbol or
// event type that is present and not text still throws.
void OrderbookDelta::readNormalized(const JsonView &delta, OrderbookDelta &out) {
  if (!delta.isObject()) throw HeatmapParseError("type error: the delta is not an object");
  out.eventTimeMs = lenientTime(delta.member("eventTimeMs"));
  // An absent symbol reads as empty text, which also replaces the symbol left by an earlier delta.
  assignText(out.symbol, optionalTextMember(delta, "symbol"));
  out.firstUpdateId = lenientInteger(delta.member("firstUpdateId"));
  out.finalUpdateId = lenientInteger(delta.member("finalUpdateId"));
  validateOptionalText(delta, "eventType");
  const JsonView previous = delta.member("previousFinalUpdateId");
  // None is kept apart from 0 here, unlike the two ids above. An id sent as text counts as none,
  // and the reset clears what a reused record held.
  if (previous.isInt64()) {
    out.previousFinalUpdateId = previous.int64();
  } else {
    out.previousFinalUpdateId.reset();
  }
  readLenientLevels(delta.member("bids"), out.bids);
  readLenientLevels(delta.member("asks"), out.asks);
}

OrderbookDelta OrderbookDelta::fromPerpEvent(const JsonView &event) { return readNew<OrderbookDelta>(&OrderbookDelta::readPerpEvent, event); }

OrderbookDelta OrderbookDelta::fromSpotEvent(const JsonView &event) { return readNew<OrderbookDelta>(&OrderbookDelta::readSpotEvent, event); }

OrderbookDelta OrderbookDelta::fromNormalized(const JsonView &delta) { return readNew<OrderbookDelta>(&OrderbookDelta::readNormalized, delta); }

QString OrderbookDelta::toString() const {
  return QStringLiteral("OrderbookDelta(symbol: %1, firstId: %2, finalId: %3, bids: %4, asks: %5)")
      .arg(symbol)
      .arg(firstUpdateId)
      .arg(finalUpdateId)
      .arg(bids.size())
      .arg(asks.size());
}

// --- TradeEvent -----------------------------------------------------------------

void TradeEvent::readRawEvent(const JsonView &event, TradeEvent &out) {
  if (!event.isObject()) throw HeatmapParseError("type error: the trade event is not an object");
  if (!event.member("e").isText()) throw HeatmapParseError("type error: \"e\" is not text");
  // This field and "a", "f" and "l" are required integers whose values are dropped; they only
  // prove that the event has the expected shape.
  requireIntegerMember(event, "E");
  const JsonView symbol = event.member("s");
  if (!symbol.isText()) throw HeatmapParseError("type error: \"s\" is not text");
  requireIntegerMember(event, "a");
  out.price = decimalText(event, "p");
  out.quantity = decimalText(event, "q");
  requireIntegerMember(event, "f");
  requireIntegerMember(event, "l");
  // The kept time is the trade's "T", not the event time "E" checked above.
  out.timeMs = requireIntegerMember(event, "T");
  out.isBuyerMaker = requireBoolMember(event, "m");
  // Stored last, so a failure in any field above leaves the old symbol in place, although price
  // and quantity may already be new.
  assignText(out.symbol, symbol.text());
}

void TradeEvent::readNormalized(const JsonView &trade, TradeEvent &out) {
  if (!trade.isObject()) throw HeatmapParseError("type error: the trade is not an object");
  assignText(out.symbol, optionalTextMember(trade, "symbol"));
  out.price = lenientDecimal(trade.member("price"));
  out.quantity = lenientDecimal(trade.member("quantity"));
  // The trade's own time wins, then the event time, then the local clock. A trade time of "abc"
  // with an event time of 1700 gives 1700.
  const std::optional<std::int64_t> tradeTime = integerOf(trade.member("tradeTimeMs"));
  out.timeMs = tradeTime ? *tradeTime : lenientTime(trade.member("eventTimeMs"));
  const std::string_view side = optionalTextMember(trade, "side");
  // A sale means that the seller was the taker and the buyer the maker. The match is exact, so
  // "SELL" falls through to the flag below.
  if (side == "sell") {
    out.isBuyerMaker = true;
  } else if (side == "buy") {
    out.isBuyerMaker = false;
  } else {
    const JsonView maker = trade.member("isBuyerMaker");
    if (!maker.isMissing() && !maker.isBool()) throw HeatmapParseError("type error: \"isBuyerMaker\" is not a boolean");
    // With neither a known side nor a flag, the trade counts as a buy.
    out.isBuyerMaker = maker.isBool() && maker.boolean();
  }
  // Checked after the fields are written, so a wrong type here throws with `out` already changed.
  validateOptionalText(trade, "eventType");
}

TradeEvent TradeEvent::fromRawEvent(const JsonView &event) { return readNew<TradeEvent>(&TradeEvent::readRawEvent, event); }

TradeEvent TradeEvent::fromNormalized(const JsonView &trade) { return readNew<TradeEvent>(&TradeEvent::readNormalized, trade); }

QString TradeEvent::toString() const {
  return QStringLiteral("TradeEvent(symbol: ") + symbol + QStringLiteral(", price: ") + numberText(price) +
         QStringLiteral(", qty: ") + numberText(quantity) + QStringLiteral(", side: ") +
         (isBuyerMaker ? QStringLiteral("SELL") : QStringLiteral("BUY")) + QLatin1Char(')');
}

// --- ExchangeSymbolInfo -----------------------------------------------------------

ExchangeSymbolInfo ExchangeSymbolInfo::fromJson(const JsonView &symbolInfo) {
  if (!symbolInfo.isObject()) throw HeatmapParseError("type error: \"symbolInfo\" is not an object");
  ExchangeSymbolInfo info;
  info.symbol = requireTextMember(symbolInfo, "symbol");
  // Only the type is checked, so a tick of 0 or less gets through; the bin functions below test
  // the tick themselves.
  info.tickSize = requireNumberMember(symbolInfo, "tickSize");
  info.stepSize = requireNumberMember(symbolInfo, "stepSize");
  validateOptionalInteger(symbolInfo, "pricePrecision");
  validateOptionalInteger(symbolInfo, "quantityPrecision");
  return info;
}

std::int64_t ExchangeSymbolInfo::priceToBin(double price) const {
  // The negated comparison also catches a NaN tick, which `tickSize <= 0.0` would let pass.
  if (!(tickSize > 0.0) || !std::isfinite(tickSize)) throw std::domain_error("price bin with a tick size that is not positive");
  const double ticks = price / tickSize;
  // The bound lies below 2^63, about 9.22e18, so the rounded value fits the 64-bit result. It also
  // stops finite prices that are too many ticks away.
  if (!std::isfinite(ticks) || std::fabs(ticks) >= 9.0e18) throw std::domain_error("price bin of a price that is not finite");
  // A price of 100.25 with a tick of 0.5 is 200.5 ticks and lands in bin 201; -100.25 lands in bin
  // -201.
  return std::llround(ticks);
}

double ExchangeSymbolInfo::largestStoredPrice() const {
  // The 0 doubles as the signal by which storedBinOf turns down every price.
  if (!(tickSize > 0.0) || !std::isfinite(tickSize)) return 0.0;
  // One bin short of the 32-bit end, so that rounding never steps past it.
  constexpr double kLargestBin = static_cast<double>(std::numeric_limits<std::int32_t>::max() - 1);
  // With a tick of 0.01 the bin sets the limit, at 21474836.46; the float range becomes the
  // smaller one only for ticks above roughly 1.6e29.
  return std::min(kLargestBin * tickSize, static_cast<double>(std::numeric_limits<float>::max()));
}

std::optional<std::int32_t> ExchangeSymbolInfo::storedBinOf(double price) const {
  // A tick that is no size shows up here as 0, so the answer is none where priceToBin would throw.
  const double largest = largestStoredPrice();
  // Written so that NaN fails the test as well.
  if (!(largest > 0.0) || !(std::fabs(price) <= largest)) return std::nullopt;
  // The narrowing cast cannot overflow, because the test above keeps the quotient within about
  // 2147483646 on either side of zero.
  return static_cast<std::int32_t>(std::llround(price / tickSize));
}

QString ExchangeSymbolInfo::toString() const {
  return QStringLiteral("ExchangeSymbolInfo(symbol: ") + symbol + QStringLiteral(", tick: ") + numberText(tickSize) +
         QStringLiteral(", step: ") + numberText(stepSize) + QLatin1Char(')');
}

// --- status and metadata ------------------------------------------------------------

HeatmapStatus HeatmapStatus::fromJson(const JsonView &status, const JsonView &meta) {
  if (!status.isObject()) throw HeatmapParseError("type error: the status is not an object");
  HeatmapStatus result;
  // Separates a missing code, which becomes "UNKNOWN", from an empty one, which stays empty.
  bool present = false;
  const std::string_view code = optionalTextMember(status, "code", &present);
  result.code = present ? QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())) : QStringLiteral("UNKNOWN");
  const std::string_view message = optionalTextMember(status, "message");
  result.message = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // A meta that is not an object is passed over; within an object a member of the wrong type
  // throws, though none of the values is kept.
  if (meta.isObject()) {
    validateOptionalText(meta, "marketType");
    validateOptionalText(meta, "venue");
    validateOptionalText(meta, "symbol");
  }
  return result;
}

HeatmapMetadata HeatmapMetadata::fromJson(const JsonView &data) {
  if (!data.isObject()) throw HeatmapParseError("type error: the metadata is not an object");
  HeatmapMetadata metadata;
  // A "markets" member of another type, or a single malformed market, venue or capability, fails
  // the whole read rather than being left out.
  optionalListMember(data, "markets").forEachElement([&](const JsonView &market) {
    if (!market.isObject()) throw HeatmapParseError("type error: a market is not an object");
    HeatmapMarketMetadata m;
    const std::string_view type = optionalTextMember(market, "marketType");
    m.marketType = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
    optionalListMember(market, "venues").forEachElement([&](const JsonView &venue) {
      if (!venue.isObject()) throw HeatmapParseError("type error: a venue is not an object");
      const std::string_view id = optionalTextMember(venue, "id");
      // Capabilities are checked for their types and then dropped.
      const JsonView capabilities = optionalObjectMember(venue, "capabilities");
      if (capabilities.isObject()) {
        validateOptionalNumber(capabilities, "maxDepthLevels");
        validateOptionalText(capabilities, "notes");
      }
      // A venue without an id is still listed, with an empty one.
      m.venues.append({QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()))});
    });
    optionalListMember(market, "symbols").forEachElement([&](const JsonView &symbol) {
      // Symbols need not be text: textForm converts whatever the element is. Upper-casing gives
      // one spelling to compare with, so "abc" is stored as "ABC".
      m.symbols.append(QString::fromStdString(textForm(symbol)).toUpper());
    });
    metadata.markets.append(std::move(m));
  });
  return metadata;
}

std::optional<HeatmapMarketMetadata> HeatmapMetadata::equityMarket() const {
  // The comparison is case-sensitive and types are kept as sent, so "Equity" would not be found.
  // The result is a copy and stays valid after the metadata is gone.
  for (const HeatmapMarketMetadata &market : markets)
    if (market.marketType == QLatin1String("equity")) return market;
  return std::nullopt;
}

}  // namespace tarvolo
