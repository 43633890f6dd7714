#pragma once

#include "backend_fixture.h"
#include "models/trade/trade_model.h"
#include "recording_navigation.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo::testing {

// A loopback backend with a signed-in session, the usage events written
// down, a recording navigation and pauses that do not sleep.
class TradeScreensTest : public BackendTest {
 protected:
  struct Event {
    QString name;
    Json properties;
  };

  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &properties) { events.push_back({name, properties}); });
  }
  void TearDown() override {
    Environment::instance().setEventReporter({});
    BackendTest::TearDown();
  }

  // A pause the test can see: it records the wait and returns at once.
  auto recordingDelay() {
    return [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      pauses.push_back(wait);
      co_return;
    };
  }

  std::vector<Event> eventsNamed(const QString &name) const {
    std::vector<Event> out;
    for (const Event &e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }

  std::vector<Event> events;
  std::vector<std::chrono::milliseconds> pauses;
  RecordingNavigation navigation;
};

// A trade with one leg per (action, type, strike, premium).
struct LegSpec {
  LegAction action;
  const char *type;
  double strike;
  std::optional<double> premium;
  std::int64_t quantity = 1;
};

inline Trade tradeWithLegs(const QString &ticker, std::initializer_list<LegSpec> legs) {
  Trade t;
  t.id = QStringLiteral("trade-1");
  t.createdAt = t.updatedAt = t.entryDate = DateTime::utc(2026, 1, 5, 14, 30);
  t.userId = QStringLiteral("user-1");
  t.ticker = ticker;
  t.type = legs.size() > 1 ? TradeType::MULTI_LEG : TradeType::OPTION;
  int i = 0;
  for (const LegSpec &l : legs) {
    TradeLegV2 leg;
    leg.id = QStringLiteral("leg-%1").arg(++i);
    leg.action = l.action;
    leg.quantity = l.quantity;
    leg.optionType = QString::fromLatin1(l.type);
    leg.strike = l.strike;
    leg.expiration = DateTime::utc(2026, 3, 20, 20);
    leg.premium = l.premium;
    t.legs.push_back(leg);
  }
  return t;
}

}  // namespace tarvolo::testing
