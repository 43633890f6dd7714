/*
 * Reads announcements from JSON and checks that odd dates, destinations and nulls fall back
 * quietly, while a title of the wrong type fails the read.
 */
#include "models/announcements/app_announcement.h"
#include "models/common/json_errors.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

TEST(AppAnnouncement, ReadsTextsTheDestinationAndDates) {
  // One object mixes good and odd members, so it also shows that a bad endsAt or a null emoji does
  // not spoil the rest.
  const AppAnnouncement a = AppAnnouncement::fromJson(
      {{"id", "a"}, {"destinationType", "External"}, {"endsAt", "soon"}, {"emoji", nullptr}, {"title", "Hi"}});
  EXPECT_EQ(a.id, QStringLiteral("a"));
  EXPECT_EQ(a.title, QStringLiteral("Hi"));
  EXPECT_EQ(a.destinationType, AnnouncementDestinationType::internal);  // only "external" exactly
  EXPECT_FALSE(a.emoji.has_value());
  EXPECT_FALSE(a.endsAt.has_value());                                  // a bad date counts as absent
  // The flag true asks for a UTC value; equality compares the tag as well as the instant.
  EXPECT_EQ(a.startsAt, DateTime::fromMicrosecondsSinceEpoch(0, true));  // no "startsAt": the epoch
  EXPECT_EQ(AppAnnouncement::fromJson({{"destinationType", "external"}}).destinationType, AnnouncementDestinationType::external);
  EXPECT_THROW(AppAnnouncement::fromJson({{"title", 5}}), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo::testing
