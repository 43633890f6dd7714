/*
 * Follows a chat from a typed question to its reply, first on ChatScreenCubit alone, then through
 * ChatScreen and the "/chat" route. sendMessage puts the question in the list, and after a short
 * delay one request carries the conversation. The reply goes to the front of the list, or an error
 * state shows for a pause and gives way to the chat. The tests run initChat first, which loads the
 * history. Outcomes arrive through the event loop, so they are awaited with spinUntil.
 */
#include "chat_fixture.h"

#include "features/chat/screens/chat_screen.h"
#include "router/route_state.h"
#include "routes/route_pages.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/sections/page_frame.h"
#include "features/chat/widgets/chat_message_list.h"
#include "support/demo_backend_fixture.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class ChatScreenCubitTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    server.on("GET", ai("/ai/chat/history/u-1"), CannedResponse::json(200, Json{{"messages", Json::array()}}));
  }
  // Newest first, like the messages it copies. Empty while no chat is held, as during an error, so
  // a wait can poll it in any state.
  QStringList texts() const {
    QStringList out;
    if (const ChatScreenLoadedV2 *c = chat())
      for (const ChatMessage &m : c->messages) out.append(m.text);
    return out;
  }
};

TEST_F(ChatScreenCubitTest, AFirstQuestionIsSentAndItsReplyComesFirst) {
  server.on("POST", ai("/ai/chat"), CannedResponse::text(200, "Assets exceed liabilities."));
  makeCubit();
  runTask(cubit->initChat(QStringLiteral("Explain AAPL's balance sheet")));
  EXPECT_TRUE(std::holds_alternative<ChatScreenLoadingV2>(states.front()));
  ASSERT_TRUE(spinUntil([&] { return texts().size() == 2; }));
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("Assets exceed liabilities."), QStringLiteral("Explain AAPL's balance sheet")}));
  EXPECT_TRUE(chat()->typingUsers.isEmpty());
  // The typing state has passed by now, so it is looked for among the kept states.
  EXPECT_TRUE(std::any_of(states.begin(), states.end(),
                          [](const ChatScreenState &s) { return std::holds_alternative<ChatScreenAITypingV2>(s); }));
  EXPECT_EQ(server.requests().back().json(),
            (Json{{"messages", Json::array({Json{{"role", "user"}, {"content", "Explain AAPL's balance sheet"}}})}}));
  const auto received = eventsNamed(QStringLiteral("AI Chat Response Received V2"));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].value("sessionMessages", 0), 1);
  EXPECT_EQ(eventsNamed(QStringLiteral("AI Chat Message Sent V2")).size(), 1u);
}

TEST_F(ChatScreenCubitTest, MessagesCloseTogetherGoInOneRequestAndBlankOnesAreIgnored) {
  server.on("POST", ai("/ai/chat"), CannedResponse::text(200, "Noted."));
  makeCubit();
  runTask(cubit->initChat(QString()));
  for (const char *text : {"one", "   \n ", "two", "three"}) cubit->sendMessage(QString::fromUtf8(text));
  // Three questions and one reply make 4; a kept blank one would make 5. The sends follow each
  // other without the event loop running in between, so they fall within one delay and share a
  // request.
  ASSERT_TRUE(spinUntil([&] { return texts().size() == 4; }));
  ASSERT_EQ(server.count("POST", ai("/ai/chat")), 1);
  const Json sent = server.requests().back().json()["messages"];
  ASSERT_EQ(sent.size(), 3u);
  // The request lists the oldest first, the reverse of texts().
  EXPECT_EQ(sent[0]["content"], "one");
  EXPECT_EQ(sent[2]["content"], "three");
  EXPECT_EQ(cubit->sessionMessageCount(), 3);
}

TEST_F(ChatScreenCubitTest, AFailedReplyPausesOnTheErrorThenShowsEveryMessage) {
  // The first request fails slowly; a message sent meanwhile stays.
  int calls = 0;
  server.onRequest("POST", ai("/ai/chat"), [&](const RecordedRequest &) {
    ++calls;
    return calls == 1 ? CannedResponse::text(500, "Internal error") : CannedResponse::text(200, "Second answer");
  });
  makeCubit();
  runTask(cubit->initChat(QString()));
  cubit->sendMessage(QStringLiteral("first"));
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<ChatScreenErrorV2>(cubit->state()); }));
  const auto &error = std::get<ChatScreenErrorV2>(cubit->state());
  EXPECT_EQ(error.message, QStringLiteral("Failed to get AI response"));
  EXPECT_EQ(error.code, QStringLiteral("NO_RESPONSE"));
  // The error state takes no messages: this text is missing from the chat below, not queued for
  // later.
  cubit->sendMessage(QStringLiteral("ignored while the error shows"));
  ASSERT_TRUE(spinUntil([&] { return chat() != nullptr; }));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("first")});
  EXPECT_TRUE(chat()->typingUsers.isEmpty());

  // Sent again with the next message, which gets its answer.
  cubit->sendMessage(QStringLiteral("second"));
  ASSERT_TRUE(spinUntil([&] { return texts().size() == 3; }));
  EXPECT_EQ(texts().front(), QStringLiteral("Second answer"));
  // The question that failed stayed in the chat, so the request holds both "first" and "second".
  EXPECT_EQ(server.requests().back().json()["messages"].size(), 2u);
}

TEST_F(ChatScreenCubitTest, AReplyJoinsTheChatAsItIsWhenItArrives) {
  // The demo backend answers late through a scripted answer.
  DemoBackendFixture demo;
  demo.useForApp();
  const QString token = demo->issueToken(QStringLiteral("u-1"));
  demo::ScriptedAnswer slow;
  slow.method = "POST";
  slow.path = QLatin1String(demo::DemoBackend::kAiPrefix) + QStringLiteral("/ai/chat");
  slow.contentType = "text/plain; charset=utf-8";
  slow.body = "Late answer";
  // Longer than every pause in kFast (80 ms at most), which leaves time to send a second message
  // while the request is open. A reply added to a copy of the list taken at sending time would
  // drop that message.
  slow.delayMs = 300;
  demo->script(slow);
  const auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
  // Built here because makeCubit offers no way to pass a token provider; states stays empty in
  // this test.
  cubit = std::make_unique<ChatScreenCubit>(ChatScreenService(tokens), kFast);
  runTask(cubit->initChat(QString()));
  cubit->sendMessage(QStringLiteral("question"));
  const QString chatPath = QLatin1String(demo::DemoBackend::kAiPrefix) + QStringLiteral("/ai/chat");
  ASSERT_TRUE(spinUntil([&] { return demo->requestsTo(chatPath).size() == 1; }));
  cubit->sendMessage(QStringLiteral("sent while the reply is pending"));
  ASSERT_TRUE(spinUntil([&] { return texts().contains(QStringLiteral("Late answer")); }));
  EXPECT_TRUE(texts().contains(QStringLiteral("sent while the reply is pending")));
  EXPECT_EQ(texts().front(), QStringLiteral("Late answer"));
}

TEST_F(ChatScreenCubitTest, ClosingBeforeTheReplyDelaySendsNothing) {
  makeCubit();
  runTask(cubit->initChat(QString()));
  cubit->sendMessage(QStringLiteral("bye"));
  cubit->closeNow();
  // 150 ms outlasts the longest pause in kFast, 80 ms, so a timer that survived closeNow would
  // have sent by then.
  spinFor(std::chrono::milliseconds(150));
  EXPECT_EQ(server.count("POST", ai("/ai/chat")), 0);
}

TEST_F(ChatScreenCubitTest, TheScreenReadsTheFirstQuestionAndShowsTheErrorForAMoment) {
  // Both the container and the value must have the right type. The number 42 gives an empty
  // question, although QVariant could turn it into text.
  const struct {
    const char *what;
    QVariant extra;
    QString question;
  } extras[] = {
      {"a map with text", QVariantMap{{QStringLiteral("firstQuestion"), QStringLiteral("Why?")}}, QStringLiteral("Why?")},
      {"no argument", QVariant(), QString()},
      {"not a map", QVariant(QStringLiteral("Why?")), QString()},
      {"not text", QVariantMap{{QStringLiteral("firstQuestion"), 42}}, QString()},
  };
  for (const auto &c : extras) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChatScreen::firstQuestionOf(c.extra), c.question);
  }

  server.on("POST", ai("/ai/chat"), CannedResponse::text(500, "Internal error"));
  auto *holder = new ChatScreenCubit(ChatScreenService(), kFast);
  ChatScreen screen(QVariant(), false, nullptr, holder);
  runTask(holder->initChat(QStringLiteral("Explain the balance sheet")));
  EXPECT_FALSE(screen.emptyLine()->isVisible() && screen.messages()->records().isEmpty());
  // The error page is up just for the error pause, so it is caught by polling, and the snack bar
  // is read at once, before the event loop runs again.
  ASSERT_TRUE(spinUntil([&] { return screen.frame()->currentPage() == screen.errorPage(); }));
  EXPECT_EQ(static_cast<QLabel *>(screen.errorPage())->text(), QStringLiteral("Something went wrong"));
  ASSERT_NE(SnackBar::current(&screen), nullptr);
  EXPECT_EQ(SnackBar::current(&screen)->message(), QStringLiteral("Failed to get AI response"));
  ASSERT_TRUE(spinUntil([&] { return screen.frame()->currentPage() == screen.frame()->contentPage(); }));
  ASSERT_EQ(screen.messages()->records().size(), 1);
  EXPECT_EQ(screen.messages()->records().front().text, QStringLiteral("Explain the balance sheet"));

  // The send button shows only while the input holds text, and a send clears it.
  EXPECT_TRUE(screen.sendButton()->isHidden());
  screen.input()->setPlainText(QStringLiteral("more"));
  EXPECT_FALSE(screen.sendButton()->isHidden());
  screen.sendButton()->click();
  EXPECT_TRUE(screen.input()->toPlainText().isEmpty());
  EXPECT_EQ(screen.messages()->records().size(), 2);
}

// "Ask AI" pushes "/chat" with its question: the route's page sends it on
// the user's behalf once the history is shown.
TEST_F(ChatScreenCubitTest, TheChatRouteSendsTheFirstQuestionOfItsExtra) {
  server.on("POST", ai("/ai/chat"), CannedResponse::text(200, "Liquidity is fine."));
  RouteState state;
  state.name = QStringLiteral("chat");
  state.extra = QVariantMap{{QStringLiteral("firstQuestion"), QStringLiteral("What does this indicate?")}};
  std::unique_ptr<QWidget> page(route_pages::chat(state, nullptr));
  auto *screen = qobject_cast<ChatScreen *>(page.get());
  ASSERT_NE(screen, nullptr) << "no placeholder";
  // The route makes its own holder without the short kFast pauses, hence the longer limit.
  ASSERT_TRUE(spinUntil([&] { return screen->messages()->records().size() == 2; }, 8000));
  EXPECT_EQ(server.requests().back().json()["messages"][0]["content"], "What does this indicate?");
  // The list widget holds its records oldest first, so the reply is at the back, where the cubit
  // has it at the front.
  EXPECT_EQ(screen->messages()->records().back().text, QStringLiteral("Liquidity is fine.")) << "newest at the bottom";
}

}  // namespace
}  // namespace tarvolo::testing
