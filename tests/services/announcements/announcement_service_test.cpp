/*
 * Runs the announcement fetch against a scripted server and checks the query it sends and how it
 * treats odd list entries, a missing list and an entry it cannot read.
 */
#include "services/announcements/announcement_service.h"
#include "support/async_test.h"
#include "support/company_data_fixture.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class AnnouncementServiceTest : public CompanyDataTest {};

TEST_F(AnnouncementServiceTest, FetchAsksForThisClientAndSkipsWhatIsNoObject) {
  QString platform, includeDev;
  server.onRequest("GET", api("/announcements"), [&](const RecordedRequest &r) {
    platform = r.queryValue(QStringLiteral("platform"));
    includeDev = r.queryValue(QStringLiteral("includeDev"));
    // One object, one number and one string go out; only the object comes back, hence the size of
    // 1.
    return CannedResponse::envelope(Json{{"announcements", Json::array({{{"id", "x"}}, 7, "y"})}});
  });
  const auto list = runTask(AnnouncementService().fetchAnnouncements());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, QStringLiteral("x"));
  EXPECT_EQ(platform, QString::fromLatin1(AnnouncementService::kPlatform));
  EXPECT_EQ(includeDev, QStringLiteral("false"));

  // A value that is no list counts as no announcements, but an object without an id and with a
  // numeric title fails the whole fetch.
  server.on("GET", api("/announcements"), CannedResponse::envelope(Json{{"announcements", "none"}}));
  EXPECT_TRUE(runTask(AnnouncementService().fetchAnnouncements()).empty());
  server.on("GET", api("/announcements"), CannedResponse::envelope(Json{{"announcements", Json::array({{{"title", 1}}})}}));
  EXPECT_THROW(runTask(AnnouncementService().fetchAnnouncements()), std::exception);
}

}  // namespace
}  // namespace tarvolo::testing
