/*
 * Follows announcements from their JSON through the service's request to the home section that
 * shows and dismisses them. The fixture supplies a local HTTP server and preferences, so requests
 * and stored dismissals can be inspected directly. Dismissal is delayed: the section keeps the
 * card until the delay ends, then stores the id and moves on, which is why these tests spin the
 * event loop.
 */
#include "features/home/announcements/widgets/home_announcements_section.h"
#include "models/common/json_errors.h"
#include "services/announcements/announcement_service.h"
#include "support/async_test.h"
#include "support/company_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

TEST(AppAnnouncement, ReadsTextsTheDestinationAndDates) {
  const AppAnnouncement a = AppAnnouncement::fromJson(
      {{"id", "a"}, {"destinationType", "External"}, {"endsAt", "soon"}, {"emoji", nullptr}, {"title", "Hi"}});
  EXPECT_EQ(a.id, QStringLiteral("a"));
  EXPECT_EQ(a.title, QStringLiteral("Hi"));
  EXPECT_EQ(a.destinationType, AnnouncementDestinationType::internal);  // only "external" exactly
  EXPECT_FALSE(a.emoji.has_value());
  EXPECT_FALSE(a.endsAt.has_value());                                  // a bad date counts as absent
  EXPECT_EQ(a.startsAt, DateTime::fromMicrosecondsSinceEpoch(0, true));  // no "startsAt": the epoch
  EXPECT_EQ(AppAnnouncement::fromJson({{"destinationType", "external"}}).destinationType, AnnouncementDestinationType::external);
  // A title of the wrong type is an error, unlike a bad date, which merely counts as absent.
  EXPECT_THROW(AppAnnouncement::fromJson({{"title", 5}}), JsonTypeError);
}

class AnnouncementsTest : public CompanyDataTest {
 protected:
  // The order matters: the section shows the first entry that was not dismissed, so "a", "b" and
  // "c" come up in turn.
  static std::vector<AppAnnouncement> three() {
    std::vector<AppAnnouncement> list;
    for (const char *id : {"a", "b", "c"}) list.push_back(AppAnnouncement::fromJson({{"id", id}, {"title", id}}));
    return list;
  }
};

// Tolerance ends at the entry itself: 7 and "y" are skipped, and a list that is no array reads as
// empty, but an object with a numeric title makes the whole fetch throw.
TEST_F(AnnouncementsTest, FetchAsksForThisClientAndSkipsWhatIsNoObject) {
  QString platform, includeDev;
  server.onRequest("GET", api("/announcements"), [&](const RecordedRequest &r) {
    platform = r.queryValue(QStringLiteral("platform"));
    includeDev = r.queryValue(QStringLiteral("includeDev"));
    return CannedResponse::envelope(Json{{"announcements", Json::array({{{"id", "x"}}, 7, "y"})}});
  });
  // The temporary service lives until the full expression ends, so it outlasts the coroutine that
  // runTask drives to completion.
  const auto list = runTask(AnnouncementService().fetchAnnouncements());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, QStringLiteral("x"));
  EXPECT_EQ(platform, QString::fromLatin1(AnnouncementService::kPlatform));
  EXPECT_EQ(includeDev, QStringLiteral("false"));

  server.on("GET", api("/announcements"), CannedResponse::envelope(Json{{"announcements", "none"}}));
  EXPECT_TRUE(runTask(AnnouncementService().fetchAnnouncements()).empty());
  server.on("GET", api("/announcements"), CannedResponse::envelope(Json{{"announcements", Json::array({{{"title", 1}}})}}));
  EXPECT_THROW(runTask(AnnouncementService().fetchAnnouncements()), std::exception);
}

TEST_F(AnnouncementsTest, DismissingShowsTheNextAfterTheDelayAndCountsOnce) {
  prefs->setStringList(AnnouncementDismissalStore::kKey, {QStringLiteral("a")});
  QList<bool> reported;
  HomeAnnouncementsSection section({}, [&](bool v) { reported.append(v); }, nullptr, AnnouncementDismissalStore(*prefs),
                                   std::chrono::milliseconds(30));
  // The first report comes through the event loop and not from the constructor, so the test waits
  // for it before it sets a list.
  ASSERT_TRUE(spinUntil([&] { return reported.size() == 1; }));
  EXPECT_EQ(reported, QList<bool>{false});  // nothing fetched yet
  section.setAnnouncements(three());
  ASSERT_NE(section.current(), nullptr);
  EXPECT_EQ(section.current()->id, QStringLiteral("b"));  // "a" was dismissed before
  EXPECT_EQ(reported, (QList<bool>{false, true}));

  section.dismissCurrent();
  section.dismissCurrent();  // a second tap within the delay changes nothing
  EXPECT_TRUE(section.isDismissing());
  EXPECT_EQ(section.current()->id, QStringLiteral("b"));
  ASSERT_TRUE(spinUntil([&] { return !section.isDismissing(); }));
  EXPECT_EQ(section.current()->id, QStringLiteral("c"));
  // The new id is appended to the stored ones, so the earlier dismissal of "a" survives.
  EXPECT_EQ(prefs->getStringList(AnnouncementDismissalStore::kKey), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(reported.size(), 2);  // still visible: not told again
}

// The id is stored when the delay runs out, not at the tap. The section dies after 50 of its 200
// ms, and the further 250 ms pass the original deadline, so a timer that outlived the section
// would show up here.
TEST_F(AnnouncementsTest, LeavingBeforeTheDelayStoresNothing) {
  {
    HomeAnnouncementsSection section({}, {}, nullptr, AnnouncementDismissalStore(*prefs), std::chrono::milliseconds(200));
    section.setAnnouncements(three());
    section.dismissCurrent();
    spinFor(std::chrono::milliseconds(50));
  }
  spinFor(std::chrono::milliseconds(250));
  // The key must be absent altogether; an empty stored list would fail too.
  EXPECT_FALSE(prefs->getStringList(AnnouncementDismissalStore::kKey).has_value());
}

}  // namespace
}  // namespace tarvolo::testing
