/*
 * Drives the favourite star through its asynchronous life against the companies list fixture,
 * which plays the server and records the calls. Constructing the button or giving it another
 * ticker starts a profile read, and a click starts a watchlist call. While either runs the button
 * is disabled, so the tests spin the event loop until it has settled before they look at the
 * result.
 */
#include "features/company/companies_list/companies_list_fixture.h"

#include "widgets/favorites/ticker_favorite_icon_button.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using FavoriteButtonTest = CompaniesListTest;

TEST_F(FavoriteButtonTest, StartsDisabledThenShowsTheMembershipOfTheNormalisedTicker) {
  stored = {QStringLiteral("AAPL")};
  // The ticker is trimmed and upper-cased before it is looked up, so this matches the stored AAPL.
  TickerFavoriteIconButton star(QStringLiteral("  aapl "));
  EXPECT_TRUE(star.isLoading());
  EXPECT_FALSE(star.isEnabled());
  EXPECT_FALSE(star.isFavorite());
  ASSERT_TRUE(spinUntil([&] { return !star.isLoading(); }));
  EXPECT_TRUE(star.isFavorite());
  EXPECT_TRUE(star.isEnabled());
  EXPECT_EQ(star.toolTip(), TickerFavoriteIconButton::kRemoveTooltip);

  // Only the letter case changes: no new read.
  const int reads = server.count("GET", api("/users/profile"));
  star.setTicker(QStringLiteral("AAPL"));
  EXPECT_FALSE(star.isLoading());
  EXPECT_EQ(server.count("GET", api("/users/profile")), reads);
  // Another ticker reads again.
  star.setTicker(QStringLiteral("MSFT"));
  // The loading flag is set within setTicker itself, so it can be checked before the event loop
  // runs.
  EXPECT_TRUE(star.isLoading());
  ASSERT_TRUE(spinUntil([&] { return !star.isLoading(); }));
  EXPECT_FALSE(star.isFavorite());
  EXPECT_EQ(server.count("GET", api("/users/profile")), reads + 1);
}

TEST_F(FavoriteButtonTest, TogglesThroughTheWatchlistAndAFailureKeepsTheLook) {
  TickerFavoriteIconButton star(QStringLiteral("tsla"));
  // A disabled button ignores click(), so the first read has to finish before the test can toggle.
  ASSERT_TRUE(spinUntil([&] { return star.isEnabled(); }));
  star.click();
  EXPECT_TRUE(star.isToggling());
  EXPECT_FALSE(star.isEnabled());
  ASSERT_TRUE(spinUntil([&] { return !star.isToggling(); }));
  EXPECT_TRUE(star.isFavorite());
  EXPECT_EQ(watchlistCalls(), QStringList{QStringLiteral("POST TSLA")});
  star.click();
  ASSERT_TRUE(spinUntil([&] { return !star.isToggling(); }));
  EXPECT_FALSE(star.isFavorite());
  EXPECT_EQ(watchlistCalls().last(), QStringLiteral("DELETE TSLA"));

  // The star is off again at this point, so the next click is an add and meets the prepared
  // failure.
  failAdd = {QStringLiteral("TSLA")};
  star.click();
  ASSERT_TRUE(spinUntil([&] { return !star.isToggling(); }));
  EXPECT_FALSE(star.isFavorite());
  EXPECT_EQ(star.toolTip(), TickerFavoriteIconButton::kAddTooltip);
}

TEST_F(FavoriteButtonTest, AFailedReadShowsNotFavouriteAndEnabled) {
  // Has to be set before the button is constructed, because construction starts the read.
  failProfile = true;
  TickerFavoriteIconButton star(QStringLiteral("AAPL"));
  ASSERT_TRUE(spinUntil([&] { return !star.isLoading(); }));
  EXPECT_FALSE(star.isFavorite());
  EXPECT_TRUE(star.isEnabled());
}

}  // namespace
}  // namespace tarvolo::testing
