#include "features/home/announcements/widgets/home_announcements_section.h"
#include "support/async_test.h"
#include "support/company_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

class AnnouncementsTest : public CompanyDataTest {
 protected:
  static std::vector<AppAnnouncement> three() {
    std::vector<AppAnnouncement> list;
    for (const char *id : {"a", "b", "c"}) list.push_back(AppAnnouncement::fromJson({{"id", id}, {"title", id}}));
    return list;
  }
};

TEST_F(AnnouncementsTest, DismissingShowsTheNextAfterTheDelayAndCountsOnce) {
  prefs->setStringList(AnnouncementDismissalStore::kKey, {QStringLiteral("a")});
  QList<bool> reported;
  HomeAnnouncementsSection section({}, [&](bool v) { reported.append(v); }, nullptr, AnnouncementDismissalStore(*prefs),
                                   std::chrono::milliseconds(30));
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
  EXPECT_EQ(prefs->getStringList(AnnouncementDismissalStore::kKey), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(reported.size(), 2);  // still visible: not told again
}

TEST_F(AnnouncementsTest, LeavingBeforeTheDelayStoresNothing) {
  {
    HomeAnnouncementsSection section({}, {}, nullptr, AnnouncementDismissalStore(*prefs), std::chrono::milliseconds(200));
    section.setAnnouncements(three());
    section.dismissCurrent();
    spinFor(std::chrono::milliseconds(50));
  }
  spinFor(std::chrono::milliseconds(250));
  EXPECT_FALSE(prefs->getStringList(AnnouncementDismissalStore::kKey).has_value());
}

}  // namespace
}  // namespace tarvolo::testing
