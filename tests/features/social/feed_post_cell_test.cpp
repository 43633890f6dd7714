/*
 * Tests how a feed post is turned into text and widgets: splitting content into highlighted
 * pieces, shortening ages and counts, and building the cell with its menu, action bar, images and
 * trade. Posts are made from JSON with a few fields changed, and the id of the current user passed
 * to the cell decides whether the menu exists. Parts with nothing to show are absent, so their
 * accessors return null. The last test follows the avatar block as its name switches between the
 * loaded user and the stored login.
 */
#include "social_fixture.h"

#include "themes/theme_context.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/post_text.h"
#include "widgets/social/user_avatar_section_widget.h"
#include "app_services/user/my_user_cubit.h"
#include "widgets/images/network_image.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The pieces come in reading order and together give back the whole text; plain stretches, even a
// single space between two matches, carry no type. An apostrophe ends a mention, so "@bob's" gives
// "@bob" and "'s".
TEST(PostTextTest, HighlightsSplitTheTextAtTheEarliestMatch) {
  using P = PostTextPiece;
  using M = _MatchType;
  EXPECT_EQ(highlightPostText(QStringLiteral("Buy $AAPL via @bob #options")),
            (QList<P>{{QStringLiteral("Buy "), std::nullopt},
                      {QStringLiteral("$AAPL"), M::ticker},
                      {QStringLiteral(" via "), std::nullopt},
                      {QStringLiteral("@bob"), M::mention},
                      {QStringLiteral(" "), std::nullopt},
                      {QStringLiteral("#options"), M::hashtag}}));
  EXPECT_EQ(highlightPostText(QStringLiteral("$aapl")), (QList<P>{{QStringLiteral("$aapl"), std::nullopt}}));
  EXPECT_EQ(highlightPostText(QStringLiteral("@bob's")),
            (QList<P>{{QStringLiteral("@bob"), M::mention}, {QStringLiteral("'s"), std::nullopt}}));
  // A username with dots is one mention; a dot that ends the sentence is not part of it.
  EXPECT_EQ(highlightPostText(QStringLiteral("thanks @ava.berg.")),
            (QList<P>{{QStringLiteral("thanks "), std::nullopt},
                      {QStringLiteral("@ava.berg"), M::mention},
                      {QStringLiteral("."), std::nullopt}}));
  // A link is one piece, an @ or # inside it included.
  EXPECT_EQ(highlightPostText(QStringLiteral("see https://example.com/a@b#c now")),
            (QList<P>{{QStringLiteral("see "), std::nullopt},
                      {QStringLiteral("https://example.com/a@b#c"), M::url},
                      {QStringLiteral(" now"), std::nullopt}}));
}

TEST(PostTextTest, AgesAndCounts) {
  // The reference time is passed in, so the results do not depend on the clock.
  const QDateTime now = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
  struct Age {
    qint64 seconds;
    const char *text;
  };
  // Limits belong to the smaller unit: exactly 30 days is "30d" and 365 days is "12mo", and one
  // day more moves each to the next unit. A negative age puts the post in the future, here by ten
  // minutes, and reads "now".
  for (const Age &c : {Age{366LL * 86400, "1y"}, Age{365LL * 86400, "12mo"}, Age{31LL * 86400, "1mo"},
                       Age{30LL * 86400, "30d"}, Age{59 * 60, "59m"}, Age{30, "now"}, Age{-600, "now"}, Age{5 * 3600, "5h"}}) {
    EXPECT_EQ(formatRelativeTime(now.addSecs(-c.seconds), now), QString::fromLatin1(c.text)) << c.seconds;
  }
  struct Count {
    qint64 n;
    const char *text;
  };
  // Rounding can carry into the next unit: 999,999 would round to 1000.0 thousand and is shown as
  // "1.0M", while 999,949 still rounds to "999.9K".
  for (const Count &c : {Count{999, "999"}, Count{1500, "1.5K"}, Count{1'000'000, "1.0M"}, Count{999'999, "1.0M"}, Count{999'949, "999.9K"}, Count{1'049'999, "1.0M"}}) {
    EXPECT_EQ(formatCount(c.n), QString::fromLatin1(c.text)) << c.n;
  }
}

class FeedPostCellTest : public SocialTest {
 protected:
  // Builds a post by "u-1" with 1500 likes. Each key in changes replaces the whole value of that
  // name; nested objects are not merged.
  UserPost post(const Json &changes = Json::object()) {
    Json json = postJson(QStringLiteral("p-1"), QStringLiteral("u-1"), false, 1500);
    json["viewsCount"] = 1500;
    json["commentsCount"] = 4;
    for (const auto &[key, value] : changes.items()) json[key] = value;
    return UserPost::fromJson(json);
  }
};

TEST_F(FeedPostCellTest, TheMenuIsOnlyOnOnesOwnPostsAndItsDeleteReachesTheParent) {
  int deletes = 0;
  FeedPostCell::Callbacks callbacks;
  // Adds one only if the callback receives the right post, so the count checks the argument as
  // well as the call.
  callbacks.onDelete = [&](const UserPost &p) { deletes += p.id == QLatin1String("p-1"); };
  FeedPostCell own(post(), QStringLiteral("u-1"), callbacks);
  ASSERT_NE(own.userSection()->menuButton(), nullptr);
  QMenu *menu = own.userSection()->menuButton()->menu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Delete"));
  menu->actions().front()->trigger();
  EXPECT_EQ(deletes, 1);
  // The author is "u-1"; another id, or no current user at all, leaves the menu button out.
  FeedPostCell others(post(), QStringLiteral("u-9"), callbacks);
  EXPECT_EQ(others.userSection()->menuButton(), nullptr);
  FeedPostCell anonymous(post(), std::nullopt, callbacks);
  EXPECT_EQ(anonymous.userSection()->menuButton(), nullptr);
  EXPECT_EQ(own.userSection()->captionLabel()->text().left(6), QStringLiteral("@ben •"));
}

TEST_F(FeedPostCellTest, TheActionBarShowsLikesCommentsAndViews) {
  int likes = 0;
  FeedPostCell::Callbacks callbacks;
  callbacks.onLikeTap = [&] { ++likes; };
  FeedPostCell liked(post(Json{{"isLikedByUser", true}}), std::nullopt, callbacks);
  liked.show();
  EXPECT_TRUE(liked.likeButton()->isSolid());
  EXPECT_EQ(liked.likeButton()->color(), style::kFeedPostCell.liked);
  // Likes and views are both 1500, but the like button holds the raw number and the view label the
  // shortened "1.5K".
  EXPECT_EQ(liked.likeButton()->count(), 1500);  // a plain integer
  QTest::mouseClick(liked.likeButton(), Qt::LeftButton);
  EXPECT_EQ(likes, 1);
  EXPECT_EQ(liked.viewCount()->text(), QStringLiteral("1.5K"));
  // Without a comment action the count is shown but not offered.
  EXPECT_TRUE(liked.commentButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Zero views leave out the label entirely instead of showing "0".
  FeedPostCell unseen(post(Json{{"viewsCount", 0}}), std::nullopt, callbacks);
  EXPECT_EQ(unseen.viewCount(), nullptr);
  EXPECT_FALSE(unseen.likeButton()->isSolid());
}

TEST_F(FeedPostCellTest, ImagesShowAtMostFourTilesAndTextlessPostsNone) {
  Json six = Json::array();
  // The addresses are on the local machine, so the test does not depend on an outside server.
  for (int i = 0; i < 6; ++i) six.push_back("http://127.0.0.1:9/i" + std::to_string(i) + ".png");
  FeedPostCell many(post(Json{{"imageUrls", six}}), std::nullopt, {});
  EXPECT_EQ(many.postSection()->images().size(), 4);
  ASSERT_NE(many.postSection()->moreOverlay(), nullptr);
  // The overlay counts the images that got no tile: 6 - 4 = 2.
  EXPECT_EQ(many.postSection()->moreOverlay()->text(), QStringLiteral("+2"));
  FeedPostCell one(post(Json{{"imageUrls", Json::array({"http://127.0.0.1:9/a.png"})}}), std::nullopt, {});
  EXPECT_EQ(one.postSection()->images().size(), 1);
  EXPECT_EQ(one.postSection()->moreOverlay(), nullptr);
  // Empty content drops the whole section, even with six images attached.
  FeedPostCell textless(post(Json{{"content", ""}, {"imageUrls", six}}), std::nullopt, {});
  EXPECT_EQ(textless.postSection(), nullptr);
  // Highlights become escaped links.
  const QString html = FeedCellPostSection::richText(QStringLiteral("<b>$AAPL</b>"), style::kFeedPostCell, themeOf(nullptr));
  // Markup typed by the user is escaped and appears as text, while the ticker inside it still
  // becomes a link. The dollar sign is percent-encoded as %24 in the link target.
  EXPECT_TRUE(html.startsWith(QStringLiteral("&lt;b&gt;<a href=\"ticker:%24AAPL\"")));
}

TEST_F(FeedPostCellTest, TheTradeSectionShowsResultsAndFigures) {
  const Json closed = {{"id", "t-1"}, {"createdAt", "2024-01-02T00:00:00Z"}, {"updatedAt", "2024-01-02T00:00:00Z"}, {"userId", "u-1"}, {"ticker", "AAPL"}, {"type", "STOCK"}, {"status", "CLOSED"},
                       {"privacy", "PUBLIC"}, {"legs", Json::array()}, {"entryDate", "2024-01-02T00:00:00Z"},
                       {"entryPrice", 101.5}, {"exitPrice", 95.25}, {"realizedPnl", -12.5}, {"realizedPnlPercent", -3.2},
                       {"probabilityOfProfit", 64.6}};
  bool opened = false;
  FeedPostCell::Callbacks callbacks;
  callbacks.onTradeTap = [&] { opened = true; };
  FeedPostCell cell(post(Json{{"trade", closed}}), std::nullopt, callbacks);
  cell.show();
  FeedCellTradeSection *trade = cell.tradeSection();
  ASSERT_NE(trade, nullptr);
  // The minus sign follows the dollar sign, and amounts keep two decimals. The probability is
  // rounded to a whole number, so 64.6 becomes "65%".
  EXPECT_EQ(trade->pnlLabel()->text(), QStringLiteral("$-12.50"));
  EXPECT_EQ(trade->pnlPercentLabel()->text(), QStringLiteral("-3.20%"));
  EXPECT_EQ(trade->statusBadge()->text(), QStringLiteral("CLOSED"));
  QStringList shown;
  for (const auto &[label, value] : trade->stats()) shown.append(label + QLatin1Char('=') + value->text());
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Entry=$101.50"), QStringLiteral("Exit=$95.25"), QStringLiteral("PoP=65%")}));
  QTest::mouseClick(trade, Qt::LeftButton);
  EXPECT_TRUE(opened);

  // The copy still carries the realised loss of -12.5, so "$0.00" shows that an open trade takes
  // its unrealised figure.
  Json open = closed;
  open["status"] = "OPEN";
  open["unrealizedPnl"] = 0.0;
  open.erase("exitPrice");
  FeedPostCell openCell(post(Json{{"trade", open}}), std::nullopt, {});
  EXPECT_EQ(openCell.tradeSection()->pnlLabel()->text(), QStringLiteral("$0.00"));  // not positive: red, no plus
}

TEST_F(FeedPostCellTest, TheAvatarBlockFallsBackToTheStoredLogin) {
  prefs->setString(QStringLiteral("user_login_nodejs"), QStringLiteral("+4930123456"));
  MyUserCubit myUser;
  UserAvatarSectionWidget section(&myUser);
  EXPECT_EQ(section.name(), QStringLiteral("+4930123456"));  // before the user is loaded
  EXPECT_EQ(section.picture()->status(), NetworkImageView::Status::none);
  User user;
  user.id = QStringLiteral("u-1");
  user.displayName = QString();
  // The section follows the cubit it was given: setUser() updates the name without the section
  // being rebuilt. An empty display name counts as none, so the login stays.
  myUser.setUser(user);
  EXPECT_EQ(section.name(), QStringLiteral("+4930123456"));  // an empty display name
  user.displayName = QStringLiteral("Ava Berg");
  myUser.setUser(user);
  EXPECT_EQ(section.name(), QStringLiteral("Ava Berg"));
  // Laid out wide enough, the name shows uncut.
  section.resize(400, 200);
  section.show();
  // Lets pending layout work run first, because the label's text depends on the width it is given.
  QApplication::processEvents();
  auto *label = section.findChild<QLabel *>(QStringLiteral("user-avatar-name"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Ava Berg"));
  section.hide();
  // The login goes before the user is cleared, so that neither source of a name is left when the
  // section updates.
  prefs->remove(QStringLiteral("user_login_nodejs"));
  myUser.clear();
  EXPECT_TRUE(section.name().isEmpty());
  // isHidden() reads the line's own flag. isVisible() would be false in any case here, because the
  // section itself is hidden.
  EXPECT_TRUE(section.nameLine()->isHidden());

  // A line with a control (the sidebar's settings button) stays without a name;
  // without a current-user holder the section shows the stored login.
  auto *control = new QPushButton;
  UserAvatarSectionWidget withControl(nullptr, control);
  EXPECT_TRUE(withControl.name().isEmpty());
  EXPECT_FALSE(withControl.nameLine()->isHidden());
  // The section adopts the control as a descendant, and Qt deletes children with their parent.
  // That is why the button is created with new and not deleted here.
  EXPECT_TRUE(withControl.isAncestorOf(control));
}

}  // namespace
}  // namespace tarvolo::testing
