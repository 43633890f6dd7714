#pragma once

#include "demo_backend.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_model.h"

#include <map>

namespace tarvolo::demo {

// The trades that generated posts show, published as public shared trades under
// the trade's own id: a post's "View Details" opens "/trade/<id>", which reads
// "/trading/shared-trades/<id>". Filled by the social routes when they make an
// author's posts; read by the trading routes when no shared record has the id.
struct DemoPostedTrades {
  void publish(const QString &authorId, const Trade &trade) {
    if (byId.contains(trade.id)) return;
    SharedTrade s;
    s.id = trade.id;
    s.createdAt = s.updatedAt = trade.createdAt;
    s.userId = authorId;
    s.ticker = trade.ticker;
    s.strategy = trade.strategyType.value_or(QStringLiteral("custom"));
    s.tradeData = trade.toJson();
    s.isPublic = true;
    byId.emplace(trade.id, std::move(s));
  }

  std::map<QString, SharedTrade> byId;
};

}  // namespace tarvolo::demo
