/*
 * Opens several screens' analytics and compares the first event each one sends with the exact JSON
 * expected. A reporter set on the shared Environment collects the events in a local list, which is
 * emptied before each case. The cases reach the environment directly or through a cubit, a service
 * or a tracker, so the names each of these adds are covered as well.
 */
#include "environment/environment.h"
#include "features/etf/services/etf_analytics_tracker.h"
#include "features/trades/actor_profile/blocs/trade_actor_profile_cubit.h"
#include "features/trading/trade_entry/services/trade_entry_details_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tarvolo {
namespace {

// Each screen's opening sends exactly the properties of its own event, in
// their order, through the one screen event: the analytics names where the
// screen has them (its own where they differ from the screen's name), none
// where it has none.
TEST(ScreenOpenEvents, EachScreenSendsExactlyItsOwnProperties) {
  std::vector<std::pair<QString, Json>> sent;
  Environment::instance().setEventReporter([&](const QString &name, const Json &properties) { sent.emplace_back(name, properties); });

  // With a senate chamber the screen is named Senate Trades, and the actor's name becomes the
  // analytics action. Party and state also appear as their own entries.
  TradeActorProfileArguments senator;
  senator.actorType = TradeActorType::congress;
  senator.actorName = QStringLiteral("Tommy Tuberville");
  senator.chamber = CongressionalChamber::senate;
  senator.party = PoliticalParty::republican;
  senator.state = QStringLiteral("AL");
  senator.viewMode = TradeActorProfileViewMode::trades;
  TradeActorProfileCubit profile;

  // Each case pairs an opening with its full expected text. For the companies list the given
  // action replaces the empty default in its place, while mode is added after it. For the ETF
  // details the ticker " qqq " is trimmed and put in capitals, giving QQQ.
  const struct {
    const char *what;
    std::function<void()> open;
    const char *properties;
  } cases[] = {
      {"a screen with the usual names", [] { Environment::instance().trackScreenOpen(QStringLiteral("Home")); },
       R"({"screen":"Home","matomoName":"Home","matomoAction":"","platform":"osx"})"},
      {"the usual names with an action of its own",
       [] { Environment::instance().trackScreenOpen(QStringLiteral("Companies List"), Json{{"mode", "normal"}, {"matomoAction", "normal"}}); },
       R"({"screen":"Companies List","matomoName":"Companies List","matomoAction":"normal","mode":"normal","platform":"osx"})"},
      {"the actor's trades", [&] { profile.trackProfileOpen(senator); },
       R"({"screen":"Senate Trades","actor_name":"Tommy Tuberville","actor_type":"congress","view_mode":"trades",)"
       R"("chamber":"senate","party":"republican","state":"AL","matomoName":"Senate Trades","matomoAction":"Tommy Tuberville","platform":"osx"})"},
      {"the trade entry, named as the trade details", [] { TradeEntryDetailsService().trackScreenOpen(); },
       R"({"screen":"Trade Entry Details V2","matomoName":"Trade Details V2","matomoAction":"","platform":"osx"})"},
      {"the ETF explorer", [] { EtfAnalyticsTracker().trackExplorerOpened(); }, R"({"screen":"ETF Explorer","platform":"osx"})"},
      {"the ETF details", [] { EtfAnalyticsTracker([](const QString &, const Json &) {}).trackDetailsOpened(QStringLiteral(" qqq ")); },
       R"({"screen":"ETF Details","ticker":"QQQ","platform":"osx"})"},
  };
  for (const auto &c : cases) {
    sent.clear();
    c.open();
    ASSERT_FALSE(sent.empty()) << c.what;
    // Only the first event is examined, so an opening may send others after it.
    EXPECT_EQ(sent.front().first, QStringLiteral("Screen Open")) << c.what;
    EXPECT_EQ(sent.front().second.dump(), c.properties) << c.what;
  }
  // The environment outlives this test, and the reporter refers to the local list, so it is taken
  // off before the list goes.
  Environment::instance().setEventReporter({});
}

}  // namespace
}  // namespace tarvolo
