/*
 * Exercises the announcement section as a widget: which card it shows, how a dismissal is delayed
 * and stored, how cards fade into each other, and which picture or emoji they carry. A separate
 * table checks how a destination becomes a route, a web address or nothing. Lists are set directly
 * on the section, while dismissals and fades finish in the event loop, so the tests spin until the
 * section reports that it is done.
 */
#include "features/home/announcements/models/announcement_links.h"
#include "features/home/announcements/widgets/home_announcements_section.h"
#include "widgets/images/network_image.h"

#include "widgets/layout/cross_fade_slot.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include "support/async_test.h"
#include "support/company_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

class AnnouncementsTest : public CompanyDataTest {
 protected:
  // Builds fresh objects on each call, so two calls give lists that are equal in content but share
  // no entries.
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
  // Waiting for this first report keeps the later counts exact: one false before the list is set,
  // one true after it.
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
  // The dismissed id joins the list that was there before instead of replacing it.
  EXPECT_EQ(prefs->getStringList(AnnouncementDismissalStore::kKey), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(reported.size(), 2);  // still visible: not told again
}

// On screen, the next announcement cross-fades in where the dismissed one
// faded out; a list that only repeats the shown one keeps its card.
TEST_F(AnnouncementsTest, TheNextCardCrossFadesInAndAnUnchangedOneStays) {
  HomeAnnouncementsSection section({}, {}, nullptr, AnnouncementDismissalStore(*prefs), std::chrono::milliseconds(30));
  section.resize(600, 200);
  section.show();
  // The section is shown before it gets its list, since the fade is about what happens on screen.
  section.setAnnouncements(three());
  QWidget *first = section.card();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(section.cardSlot()->isFading());  // the first card comes without a fade
  // This is a newly built list, so keeping the card depends on comparing contents. Rebuilding it
  // would replace the widget and change the pointer.
  section.setAnnouncements(three());
  EXPECT_EQ(section.card(), first);

  section.dismissCurrent();
  ASSERT_TRUE(spinUntil([&] { return !section.isDismissing(); }));
  QWidget *next = section.card();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, first);
  EXPECT_TRUE(section.cardSlot()->isFading());
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(next->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  // No events run between the end of the dismissal and this check, so the fade has had no time to
  // finish.
  EXPECT_LT(effect->opacity(), 1.0);
  // Faded in: fully drawn, with no effect left to pay for.
  ASSERT_TRUE(spinUntil([&] { return !section.cardSlot()->isFading() && next->graphicsEffect() == nullptr; }));
}

// Destroying the section 50 ms into a 200 ms delay must cancel the dismissal. The second wait runs
// past the moment at which it would have been stored.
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

TEST(AnnouncementLinks, OnlyKnownRoutesAndWebAddressesOpen) {
  using Kind = AnnouncementTarget::Kind;
  struct Case {
    const char *type;
    const char *destination;
    Kind kind;
  };
  const Case cases[] = {
      {"internal", "/etfs", Kind::route},
      {"internal", " /etfs?tab=2 ", Kind::route},
      {"internal", "/nowhere", Kind::none},
      {"internal", "", Kind::none},
      {"external", "https://example.com/news", Kind::web},
      {"external", "HTTP://example.com", Kind::web},
      {"external", "javascript:alert(1)", Kind::none},
      {"external", "file:///etc/passwd", Kind::none},
      {"external", "https://", Kind::none},
      {"external", "/etfs", Kind::none},
  };
  // Accepts whatever starts with "/etfs", query included. " /etfs?tab=2 " would fail here with its
  // leading space, so it has to be trimmed before the lookup.
  const auto known = [](const QString &location) { return location.startsWith(QStringLiteral("/etfs")); };
  for (const Case &c : cases) {
    const AppAnnouncement a =
        AppAnnouncement::fromJson({{"id", "x"}, {"title", "t"}, {"destinationType", c.type}, {"destination", c.destination}});
    const AnnouncementTarget target = announcementTarget(a, known);
    EXPECT_EQ(target.kind, c.kind) << c.type << " " << c.destination;
    if (c.kind == Kind::route) {
      EXPECT_EQ(target.route, QString::fromLatin1(c.destination).trimmed());
    }
  }
}

// The emoji label is there in all four cases, also beside a picture. A plain http address is
// treated as no picture, and the card falls back to the megaphone.
TEST_F(AnnouncementsTest, OnlyAnHttpsPictureIsLoadedAndTheMegaphoneStandsInOtherwise) {
  struct Case {
    Json extra;
    bool picture;
    const char *visual;
  };
  const Case cases[] = {{Json::object(), false, "\U0001F4E3"},
                        {Json{{"emoji", "\U0001F9ED"}}, false, "\U0001F9ED"},
                        {Json{{"imageUrl", "http://images.example/a.png"}}, false, "\U0001F4E3"},
                        {Json{{"imageUrl", "https://images.example/a.png"}}, true, "\U0001F4E3"}};
  for (const Case &c : cases) {
    Json json{{"id", "a"}, {"title", "t"}};
    // The case's fields are merged over the minimal announcement, so each case differs from it by
    // at most one field.
    json.update(c.extra);
    // A new section per case keeps findChild from finding a label or picture of the case before.
    HomeAnnouncementsSection section({}, {}, nullptr, AnnouncementDismissalStore(*prefs));
    section.setAnnouncements({AppAnnouncement::fromJson(json)});
    auto *visual = section.findChild<QLabel *>(QStringLiteral("announcement-visual"));
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->text(), QString::fromUtf8(c.visual)) << json.dump();
    auto *picture = section.findChild<NetworkImageView *>(QStringLiteral("announcement-image"));
    EXPECT_EQ(picture != nullptr, c.picture) << json.dump();
    if (picture) {
      EXPECT_EQ(picture->url(), QStringLiteral("https://images.example/a.png"));
    }
  }
}

}  // namespace
}  // namespace tarvolo::testing
