/*
 * Builds trades with fixed, predictable values for the options screens' tests, adds legs to them
 * and reduces lists to ids for comparison.
 */
#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <optional>

namespace tarvolo::testing {

// A small trade of the options screens' tests: only what the screens read.
inline Trade screenTrade(const QString &id, const QString &ticker, std::optional<QString> type, std::optional<double> pnl = std::nullopt,
                         const DateTime &created = DateTime::utc(2025, 1, 10)) {
  Trade t;
  t.id = id;
  t.ticker = ticker;
  t.strategyType = std::move(type);
  t.realizedPnl = pnl;
  t.createdAt = t.updatedAt = t.entryDate = created;
  t.entryPrice = 1.25;
  t.isOK = true;
  return t;
}

// Legs alternate from the index: a count of 2 on trade "t" adds "t0", a sold PUT at 100, and "t1",
// a bought CALL at 105. They are appended to legs already there, so a second call would repeat the
// ids.
inline Trade withLegs(Trade t, int count) {
  for (int i = 0; i < count; ++i) {
    TradeLegV2 leg;
    leg.id = t.id + QString::number(i);
    leg.action = i % 2 ? LegAction::BUY : LegAction::SELL;
    leg.quantity = 1;
    leg.optionType = i % 2 ? QStringLiteral("CALL") : QStringLiteral("PUT");
    leg.strike = 100 + 5 * i;
    leg.expiration = DateTime::utc(2025, 3, 21);
    t.legs.push_back(leg);
  }
  return t;
}

inline QStringList idsOf(const QList<Trade> &trades) {
  QStringList out;
  for (const Trade &t : trades) out << t.id;
  return out;
}

}  // namespace tarvolo::testing
