/*
 * Requests option chains from the demo backend and checks them through the app's own OptionChain
 * reader. One helper walks a whole chain and tests expirations, deltas, quotes and strikes against
 * a known price; the first test applies it to several tickers. The other tests cover the answer
 * without greeks and the error envelope. Expected prices come from a market generator built with
 * the backend's own seed, so both sides must generate the same companies.
 */
#include "generators/market_generators.h"
#include "models/options/option_chain_model.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvolo {
namespace {

class OptionChainRouteTest : public ::testing::Test {
 protected:
  DemoBackendFixture::Reply get(const QString &path, bool signedIn = true) {
    QList<QPair<QByteArray, QByteArray>> headers;
    // A token is issued for each signed-in request; without one the header is left out altogether,
    // which is what the 401 case needs.
    if (signedIn) headers.append({"Authorization", "Bearer " + demo->issueToken(QStringLiteral("user-1")).toUtf8()});
    return demo.request("GET", path, {}, headers);
  }

  DemoBackendFixture demo;
};

// What the scan needs of a chain: expirations in and beyond the search
// windows, deltas of the right sign with some between 0.2 and 0.5, and quotes
// that fall away from the money, all priced at `price`.
void expectScannableChain(const OptionChain &chain, const QString &ticker, double price) {
  // Taken once, so that all expirations are measured from the same instant.
  const DateTime now = DateTime::now();
  bool searchWindow = false;  // an expiration 30 to 55 days out
  bool farOut = false;        // and one beyond 90 days
  for (const ChainExpiration &entry : chain.entries()) {
    if (entry.expiration == 0) continue;  // the reader's placeholder
    const std::int64_t days = wholeDaysUntil(entry.expiration, now);
    // Both flags latch: 45 days sets the first, 100 days the second, 60 days neither. They are
    // judged after the loop, since a single fitting expiration is enough.
    searchWindow = searchWindow || (days >= 30 && days <= 55);
    farOut = farOut || days > 90;
    SCOPED_TRACE(days);
    for (const char *sideName : {"call", "put"}) {
      const ChainSide *side = entry.side(QString::fromLatin1(sideName));
      // The null check comes first because a side may be missing. A failed ASSERT leaves only this
      // helper, so the calling test goes on with its next case.
      ASSERT_TRUE(side && side->size() > 20) << sideName;
      const bool call = std::strcmp(sideName, "call") == 0;
      bool nearTheMoney = false;
      for (std::size_t i = 0; i < side->size(); ++i) {
        const Option &o = side->option(i);
        // Compared exactly, without a tolerance: the price must come through the JSON unchanged
        // and be the same on every contract.
        ASSERT_EQ(o.underlyingPrice, price);
        EXPECT_TRUE(o.optionId.startsWith(ticker));
        EXPECT_EQ(o.side.toStdString(), sideName);
        EXPECT_TRUE(call ? o.delta >= 0 : o.delta <= 0) << o.strike << " " << o.delta;  // 0 far out of the money
        EXPECT_TRUE(0 < o.bid && o.bid <= o.mid && o.mid <= o.ask) << o.strike;
        // Puts have negative deltas, so the size is compared: -0.35 counts just as 0.35 does.
        nearTheMoney = nearTheMoney || (std::fabs(o.delta) >= 0.2 && std::fabs(o.delta) <= 0.5);
        // Quotes fall away from the money (calls cheaper with the strike, puts
        // dearer) down to the few cents where the far contracts sit.
        const Option *previous = i > 0 ? &side->option(i - 1) : nullptr;
        // Neighbours are compared only when both mids exceed 0.1. With mids of 0.12 and 0.08 the
        // smaller is 0.08, so the pair is skipped.
        if (previous && std::min(o.mid, previous->mid) > 0.1) {
          EXPECT_TRUE(call ? o.mid < previous->mid : o.mid > previous->mid) << o.strike;
          // The mid must move strictly, while bid and ask may tie from one strike to the next.
          EXPECT_TRUE(call ? o.bid <= previous->bid && o.ask <= previous->ask : o.bid >= previous->bid && o.ask >= previous->ask)
              << o.strike;
        }
      }
      // Nearer expirations are exempt: close to expiry delta can jump from almost 0 to almost 1
      // between two strikes and miss the band.
      if (days >= 30) {
        EXPECT_TRUE(nearTheMoney) << sideName;  // in the searched windows
      }
      // The strikes must reach both sides of the price, or there would be no contracts in and out
      // of the money.
      EXPECT_LE(side->strikes().front(), price);
      EXPECT_GE(side->strikes().back(), price);
    }
  }
  EXPECT_TRUE(searchWindow);
  EXPECT_TRUE(farOut);
}

TEST_F(OptionChainRouteTest, ServesAChainTheAppReadsPricedAtTheCompanysPrice) {
  // The same seed yields the same companies, so the prices below are those the backend should
  // quote.
  const demo::MarketGenerator market(static_cast<std::uint32_t>(demo->seed()));
  struct Case {
    const char *path;
    const char *ticker;
    double price;
  };
  // The lower-case path must still give contracts named AAPL, and the dot in BRK.B must survive
  // the routing.
  const Case cases[] = {
      {"aapl", "AAPL", *market.companyFor(QStringLiteral("AAPL")).currentPrice},
      {"BRK.B", "BRK.B", *market.companyFor(QStringLiteral("BRK.B")).currentPrice},
      {"AAB", "AAB", *market.company(1).currentPrice},  // a company of the generated universe
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ticker);
    const auto reply = get(QStringLiteral("/api/v2/options/chains/") + QString::fromLatin1(c.path) + QStringLiteral("?includeGreeks=true"));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const Json body = reply.json();
    EXPECT_EQ(body["success"], true);
    expectScannableChain(OptionChain::fromJson(body["data"]), QString::fromLatin1(c.ticker), c.price);
  }
}

TEST_F(OptionChainRouteTest, LeavesTheGreeksOutUnlessAskedFor) {
  // Leaving the parameter out and setting it to false must give the same result.
  for (const char *query : {"", "?includeGreeks=false"}) {
    SCOPED_TRACE(query);
    const auto reply = get(QStringLiteral("/api/v2/options/chains/MSFT") + QString::fromLatin1(query));
    ASSERT_EQ(reply.status, 200);
    // The data is copied out of the temporary reply, which keeps the reference taken on the next
    // line valid.
    const Json data = reply.json()["data"];
    // The levels are expiration, side, strike and then a list of contracts; this picks the first
    // put of the first expiration.
    const Json &option = data.begin().value()["put"].begin().value()[0];
    EXPECT_FALSE(option.contains("delta")) << option.dump();
    EXPECT_TRUE(option.contains("bid"));
    const OptionChain chain = OptionChain::fromJson(data);
    // A delta that is absent from the JSON reads as 0 in the model instead of failing the parse.
    EXPECT_EQ(chain.entries().back().side(u"put")->option(0).delta, 0);
  }
}

TEST_F(OptionChainRouteTest, AnswersErrorsInTheEnvelope) {
  struct Case {
    const char *name;
    const char *path;
    bool signedIn;
    int status;
    const char *code;
  };
  // The last two cases are signed in, so their 404 is about the ticker and not the session. %24 is
  // an encoded dollar sign, and the long name has twelve letters.
  const Case cases[] = {
      {"no session", "/api/v2/options/chains/AAPL?includeGreeks=true", false, 401, "UNAUTHORIZED"},
      {"not a ticker", "/api/v2/options/chains/A%24B?includeGreeks=true", true, 404, "NOT_FOUND"},
      {"too long", "/api/v2/options/chains/ABCDEFGHIJKL", true, 404, "NOT_FOUND"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = get(QString::fromLatin1(c.path), c.signedIn);
    EXPECT_EQ(reply.status, c.status);
    const Json body = reply.json();
    EXPECT_EQ(body["success"], false);
    EXPECT_EQ(body["error"]["code"], c.code);
  }
}

}  // namespace
}  // namespace tarvolo
