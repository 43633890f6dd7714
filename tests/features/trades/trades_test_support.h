/*
 * Builds the JSON that the trades tests serve or parse: insider and senate disclosures, lists of
 * them, and candles. `rows` calls a row function once per index with ids counted from 0, so a test
 * can work out the last id, and with it the paging cursor, from prefix and count.
 */
#pragma once

#include "support/analytics_fixture.h"

#include <QString>

namespace tarvolo::testing {

// Disclosures as the backend sends them.
inline Json insiderRow(const QString &id, const QString &ticker = QStringLiteral("AAPL"),
                       const char *date = "2024-03-01T00:00:00.000Z") {
  // One date fills both the trade and the report field, so moving it moves both.
  return {{"id", id.toStdString()},         {"ticker", ticker.toStdString()}, {"transactionDate", date},
          {"reportedDate", date},           {"insiderName", "Jane Doe"},      {"transactionCode", "P"},
          {"shares", 1500},                 {"value", 950}};
}

inline Json senateRow(const QString &id, const QString &ticker = QStringLiteral("MSFT"),
                      const char *date = "2024-03-01T00:00:00.000Z") {
  return {{"id", id.toStdString()},  {"ticker", ticker.toStdString()}, {"transactionDate", date},
          {"disclosureDate", date},  {"firstName", "Ann"},             {"lastName", "Lee"},
          {"chamber", "SENATE"},     {"party", "DEMOCRAT"},            {"state", "TX"},
          {"transactionType", "PURCHASE"}, {"amountRange", "$1,001 - $15,000"}};
}

// `count` rows named prefix0.. prefix(count-1).
template <class Row>
Json rows(Row row, const QString &prefix, int count, const char *date = "2024-03-01T00:00:00.000Z") {
  Json out = Json::array();
  // The ticker is fixed to AAPL, which also overrides the MSFT default of `senateRow`.
  for (int i = 0; i < count; ++i) out.push_back(row(prefix + QString::number(i), QStringLiteral("AAPL"), date));
  return out;
}

// A flat candle: the four prices are equal, and candles differ by price alone, since id and date
// are fixed.
inline Json candleJson(double close) {
  return {{"id", "c"}, {"ticker", "AAPL"}, {"date", "2024-03-01T00:00:00.000Z"}, {"open", close},
          {"high", close}, {"low", close}, {"close", close}, {"volume", 1}};
}

}  // namespace tarvolo::testing
