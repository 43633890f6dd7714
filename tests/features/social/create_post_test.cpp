/*
 * Covers writing a post, from marking tickers in the text to sending it and showing a failure.
 * Text set in the screen's field turns into a draft in its cubit, and submit() trims that draft
 * and posts it to a scripted server, which records the requests. The cubit's state then decides
 * what the screen shows: success ends the draft, while a failed send brings it back. The server's
 * answer has to be set up before submit() runs.
 */
#include "social_fixture.h"

#include "environment/environment.h"
#include "features/social/create_post/create_post_cubit.h"
#include "features/social/create_post/new_post_screen.h"
#include "features/social/create_post/ticker_highlighter.h"
#include "support/analytics_fixture.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/styled_inputs.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Spans are pairs of offset and length with the dollar sign included: in "Buy $AAPL and $MSFT" the
// second starts at 14 and is 5 long. A digit or underscore after the capitals rejects the whole
// word, so "$AAPL1" is not cut down to "$AAPL", while the full stop after "$TSLA" ends it.
TEST(TickerHighlighter, OnlyADollarAndCapitalsEndingAtAWordBoundaryAreTickers) {
  using Spans = QList<QPair<int, int>>;
  const struct {
    const char *text;
    Spans spans;
  } cases[] = {
      {"Buy $AAPL and $MSFT", Spans{{4, 5}, {14, 5}}},
      {"a lone $ and $100", Spans{}},
      {"$aapl $AAPL1 $AAPL_x $AaPL", Spans{}},
      {"$TSLA.", Spans{{0, 5}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TickerHighlighter::tickerSpans(QString::fromUtf8(c.text)), c.spans);
  }
}

// Stores a session token and collects the reported events. The base class is set up first and torn
// down last, so both steps happen while its environment is in place.
class CreatePostTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) {
      tracked.emplace_back(name, properties);
    });
  }
  void TearDown() override {
    // The reporter captures this fixture, and the environment is a shared instance, so the
    // callback must be gone before the fixture is destroyed.
    Environment::instance().setEventReporter({});
    AnalyticsTest::TearDown();
  }
  std::vector<Json> textChanged() const {
    std::vector<Json> out;
    for (const auto &[name, properties] : tracked)
      if (name == QLatin1String("Create Post: Text Changed")) out.push_back(properties);
    return out;
  }
  std::vector<std::pair<QString, Json>> tracked;
};

// The button goes by the trimmed text, the counter by the raw text. With 275 letters and ten
// spaces the counter reads 285 in red, yet the button is enabled because 275 characters would be
// sent. Exactly 280 is still allowed; 281 is not.
TEST_F(CreatePostTest, TheCounterAndThePostButtonFollowTheText) {
  NewPostScreen screen;
  const struct {
    const char *what;
    QString text;
    bool enabled;
    QString counter;
    style::Argb colour;  // kGrey500 stands for the secondary text colour
  } cases[] = {
      {"empty", QString(), false, QStringLiteral("0 / 280"), style::palette::kGrey500},
      {"white space only", QStringLiteral("  \n  "), false, QStringLiteral("5 / 280"), style::palette::kGrey500},
      {"280 characters", QString(280, u'a'), true, QStringLiteral("280 / 280"), style::palette::kOrange500},
      {"281 characters", QString(281, u'a'), false, QStringLiteral("281 / 280"), style::palette::kRed500},
      {"275 and ten trailing spaces", QString(275, u'a') + QString(10, u' '), true, QStringLiteral("285 / 280"),
       style::palette::kRed500},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    screen.field()->setPlainText(c.text);
    EXPECT_EQ(screen.postButton()->isEnabled(), c.enabled);
    EXPECT_EQ(screen.counter()->text(), c.counter);
    // Grey rows skip the colour check, since their table value is a marker and not the expected
    // colour.
    if (c.colour != style::palette::kGrey500) {
      EXPECT_EQ(screen.counter()->property("counterColor").value<QColor>(), c.colour.toQColor());
    }
  }
  screen.field()->setPlainText(QString(280, u'a'));
  const auto events = textChanged();
  ASSERT_FALSE(events.empty());
  // The defaults let an event that lacks one of the keys count as no match.
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Json &e) {
    return e.value("characterCount", 0) == 280 && e.value("isAtLimit", false);
  }));
}

TEST_F(CreatePostTest, APostIsSentOnceTrimmedAndAFailureKeepsTheText) {
  // The stub goes in before the screen submits; runTask() then carries the submission through to
  // its end, so the state can be read straight after.
  Json created = postJson(QStringLiteral("p-new"));
  server.on("POST", api("/social/posts"), CannedResponse::envelope(created));
  NewPostScreen screen;
  screen.field()->setPlainText(QStringLiteral("  Long $AAPL  "));
  runTask(screen.cubit()->submit());
  ASSERT_TRUE(std::holds_alternative<CreatePostSuccessV2>(screen.cubit()->state()));
  ASSERT_EQ(server.count("POST", api("/social/posts")), 1);
  EXPECT_EQ(server.requests().back().json(), (Json{{"content", "Long $AAPL"}})) << "no images: the content alone";
  // Typing after success makes no draft.
  screen.field()->setPlainText(QStringLiteral("more"));
  EXPECT_TRUE(std::holds_alternative<CreatePostSuccessV2>(screen.cubit()->state()));

  // The words shown depend on the kind of failure: the rate limit gets its own advice, and the
  // server's "boom" is replaced by a general sentence.
  const struct {
    const char *what;
    CannedResponse answer;
    QString shown;
  } failures[] = {
      {"rate limit", CannedResponse::failure(429, QStringLiteral("TOO_MANY"), QStringLiteral("rate limit exceeded")),
       QStringLiteral("Failed to create post: Too many posts. Please try again later")},
      {"anything else", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom")),
       QStringLiteral("Failed to create post: Failed to create post")},
  };
  for (const auto &c : failures) {
    SCOPED_TRACE(c.what);
    // Drops the requests of the previous round, the successful post included, so that the count of
    // 1 below belongs to this case alone.
    server.clearRequests();
    server.on("POST", api("/social/posts"), c.answer);
    // A new screen is needed because the first one has ended in success, where typing no longer
    // makes a draft.
    NewPostScreen other;
    other.field()->setPlainText(QStringLiteral("Long $AAPL"));
    runTask(other.cubit()->submit());
    ASSERT_NE(SnackBar::current(other.window()), nullptr);
    EXPECT_EQ(SnackBar::current(other.window())->message(), c.shown);
    const auto *draft = std::get_if<CreatePostDraftV2>(&other.cubit()->state());
    ASSERT_NE(draft, nullptr) << "the draft comes back";
    EXPECT_EQ(draft->content, QStringLiteral("Long $AAPL"));
    EXPECT_TRUE(other.postButton()->isEnabled());
    EXPECT_EQ(server.count("POST", api("/social/posts")), 1) << "a creating POST is never repeated";
  }
}

TEST_F(CreatePostTest, SubmitOutsideADraftAndOfBlankTextNeverReachTheBackend) {
  NewPostScreen screen;
  // Nothing has been typed yet, so there is no draft to send, and the cubit stays in the failure
  // state.
  runTask(screen.cubit()->submit());
  EXPECT_EQ(std::get<CreatePostFailureV2>(screen.cubit()->state()).code, QStringLiteral("INVALID_STATE"));
  screen.field()->setPlainText(QStringLiteral("   "));
  std::vector<CreatePostState> seen;
  // Connected after the text is set, so the change to a draft is not recorded. Copies are kept
  // because the failure is replaced at once by the returning draft, and reading the state
  // afterwards would miss it.
  QObject::connect(screen.cubit(), &CubitBase::stateChanged, screen.cubit(), [&] { seen.push_back(screen.cubit()->state()); });
  runTask(screen.cubit()->submit());
  ASSERT_EQ(seen.size(), 2u);
  // This code, and not INVALID_STATE, shows that blank text does make a draft; it is refused on
  // submitting.
  EXPECT_EQ(std::get<CreatePostFailureV2>(seen[0]).code, QStringLiteral("EMPTY_CONTENT"));
  EXPECT_TRUE(std::holds_alternative<CreatePostDraftV2>(seen[1]));
  EXPECT_TRUE(server.requests().empty());
  // The code is derived from the wording of the error message alone.
  EXPECT_EQ(CreatePostCubit::failureWords(QStringLiteral("network down")).second, QStringLiteral("NETWORK_ERROR"));
}

}  // namespace
}  // namespace tarvolo::testing
