/*
 * Checks how program arguments become a location inside the app, and how one such location is held
 * until it is collected. Parsing gives the first acceptable argument in normal form, or nothing.
 * The holding place is shared by the whole process, so a test that parks a location should also
 * take it out.
 */
#include "app_services/links/launch_link.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(LaunchLink, TheFirstArgumentThatReadsAsALocationCounts) {
  struct Case {
    const char *what;
    QStringList arguments;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"no arguments", {}, std::nullopt},
      {"a path", {QStringLiteral("/heatmap")}, QStringLiteral("/heatmap")},
      {"a deeper path", {QStringLiteral("/heatmap/crypto/BTCUSDT")}, QStringLiteral("/heatmap/crypto/BTCUSDT")},
      {"the app's scheme", {QStringLiteral("tarvolo://company/AAPL")}, QStringLiteral("/company/AAPL")},
      {"the scheme with one slash", {QStringLiteral("TARVOLO:/derivatives")}, QStringLiteral("/derivatives")},
      {"a trailing slash", {QStringLiteral("/tools-list/")}, QStringLiteral("/tools-list")},
      {"a ticker with a dot", {QStringLiteral("/company/BRK.B")}, QStringLiteral("/company/BRK.B")},
      {"options are skipped", {QStringLiteral("--verbose"), QStringLiteral("-x"), QStringLiteral("/etfs")}, QStringLiteral("/etfs")},
      {"a word that is no location, then one", {QStringLiteral("hello"), QStringLiteral("/feed")}, QStringLiteral("/feed")},
      {"a parent segment", {QStringLiteral("/company/../settings")}, std::nullopt},
      {"an empty segment", {QStringLiteral("/company//AAPL")}, std::nullopt},
      {"a query", {QStringLiteral("/company/AAPL?x=1")}, std::nullopt},
      {"a space inside", {QStringLiteral("/company/AA PL")}, std::nullopt},
      {"another scheme", {QStringLiteral("https://example.com/heatmap")}, std::nullopt},
      {"far too long", {QStringLiteral("/") + QString(300, u'a')}, std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(launchLocationFrom(c.arguments), c.expected) << c.what;
}

// The first location is overwritten, not queued: one take returns /derivatives and the next finds
// nothing.
TEST(LaunchLink, AParkedLocationIsTakenOnceAndANewerOneReplacesIt) {
  parkLaunchLocation(QStringLiteral("/heatmap"));
  parkLaunchLocation(QStringLiteral("/derivatives"));
  EXPECT_EQ(takeLaunchLocation(), QStringLiteral("/derivatives"));
  EXPECT_EQ(takeLaunchLocation(), std::nullopt);
}

}  // namespace
}  // namespace tarvolo
