/*
 * Follows an AI reply from raw bytes up to chat messages. Utf8ReplyDecoder gathers pieces through
 * feed and turns them into text in finish, while the demo generator makes replies cut at awkward
 * places. AIService takes a token with each call and throws when the backend fails.
 * ChatScreenService gets its token from a provider and turns the same answers into ChatMessage
 * values, with an empty history in place of an error. The last test runs the whole path against
 * the demo backend.
 */
#include "chat_fixture.h"

#include "features/chat/services/ai_service.h"
#include "features/chat/services/chat_screen_service.h"
#include "generators/ai_chat_generator.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A character may be spread over several pieces, so no piece can be judged by itself: é is the
// bytes C3 A9, and the first row ends one piece after C3 and opens the next with A9. The verdict
// falls in finish, which throws when a character is incomplete or a byte is not UTF-8.
TEST(Utf8ReplyDecoder, JoinsPiecesSplitInsideCharactersAndRefusesMalformedText) {
  const QByteArray e = QStringLiteral("é").toUtf8();           // 2 bytes
  const QByteArray rocket = QStringLiteral("\U0001F680").toUtf8();  // 4 bytes
  const struct {
    const char *what;
    QList<QByteArray> pieces;
    std::optional<QString> text;  // none: refused
  } cases[] = {
      {"three pieces, one cut inside é", {"Caf", e.left(1), e.mid(1) + " au lait"}, QStringLiteral("Café au lait")},
      {"a four-byte character over three pieces", {rocket.left(1), rocket.mid(1, 2), rocket.mid(3) + "!"},
       QStringLiteral("\U0001F680!")},
      {"no piece at all", {}, QString()},
      {"a byte that is never UTF-8", {"ok", QByteArray("\xff", 1)}, std::nullopt},
      {"a character cut off at the end", {"Caf", e.left(1)}, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Utf8ReplyDecoder decoder;
    for (const QByteArray &piece : c.pieces) decoder.feed(piece);
    // An empty optional means refusal. The row without pieces holds an empty string instead and
    // must finish without throwing.
    if (c.text) {
      EXPECT_EQ(decoder.finish(), *c.text);
    } else {
      EXPECT_THROW(decoder.finish(), std::runtime_error);
    }
  }
}

TEST(DemoAiChatGenerator, PiecesCutInsideTheFirstMultiByteCharacterAndJoinBack) {
  const QByteArray reply = demo::aiChatReply(QStringLiteral("Explain the balance sheet of Apple Inc. (AAPL)")).toUtf8();
  EXPECT_TRUE(QString::fromUtf8(reply).contains(QStringLiteral("AAPL")));
  const QList<QByteArray> pieces = demo::aiReplyPieces(reply, 24);
  ASSERT_GE(pieces.size(), 3);
  EXPECT_EQ(pieces.join(), reply);
  // C3 opens the two-byte form of letters such as é. The loop adds up piece sizes, so at is the
  // offset where a piece ends; with lead at 30, a piece ending at 31 leaves the second byte to the
  // next one.
  const qsizetype lead = reply.indexOf("\xc3");
  ASSERT_GE(lead, 0);
  qsizetype at = 0;
  bool cutInside = false;
  for (const QByteArray &piece : pieces) {
    at += piece.size();
    cutInside = cutInside || at == lead + 1;
  }
  EXPECT_TRUE(cutInside);
}

class AiServiceTest : public ChatTest {};

TEST_F(AiServiceTest, TheChatRequestCarriesTheConversationAndItsByteLength) {
  server.on("POST", ai("/ai/chat"), CannedResponse::text(200, QStringLiteral("Voilà, réponse").toUtf8()));
  const Json conversation = Json::array({Json{{"role", "user"}, {"content", "Qu'est-ce qu'un bilan? é"}}});
  AIService service;
  EXPECT_EQ(runTask(service.sendChat(QStringLiteral("tok"), conversation)), QStringLiteral("Voilà, réponse"));
  ASSERT_EQ(server.requests().size(), 1u);
  const RecordedRequest sent = server.requests().front();
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(sent.header("Accept"), "application/json");
  EXPECT_EQ(sent.header("Content-Length").toLongLong(), sent.body.size());
  EXPECT_GT(sent.body.size(), QString::fromUtf8(sent.body).size()) << "the length counts bytes, not characters";
  EXPECT_EQ(sent.json(), (Json{{"messages", conversation}}));

  // A failing answer is never taken as the assistant's text; the POST is not repeated.
  server.on("POST", ai("/ai/chat"), CannedResponse::text(500, "Internal error"));
  try {
    runTask(service.sendChat(QStringLiteral("tok"), conversation));
    ADD_FAILURE() << "a 500 must fail";
  } catch (const std::runtime_error &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Failed to send AI chat message: ")));
  }
  // One request from each sendChat above; a retry after the 500 would make it 3.
  EXPECT_EQ(server.count("POST", ai("/ai/chat")), 2);
}

// The second record has just a role, so the missing content becomes empty text and the missing id
// is made up. A wrong type is treated more harshly than a gap: the numeric id 7 costs the whole
// list, not that record alone.
TEST_F(AiServiceTest, HistoryRecordsBecomeMessagesAndABadRecordEmptiesTheHistory) {
  server.on("GET", ai("/ai/chat/history/u-1"),
            CannedResponse::json(200, Json{{"messages",
                                            Json::array({Json{{"role", "assistant"}, {"content", "Hi"}, {"id", "m-2"},
                                                              {"createdAt", "2026-12-01T10:00:00.000Z"}},
                                                         Json{{"role", "user"}}})}}));
  ChatScreenService service;
  const QList<ChatMessage> history = runTask(service.getChatHistory(QStringLiteral("u-1")));
  EXPECT_EQ(server.requests().front().queryValue(QStringLiteral("limit")), QStringLiteral("50"));
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0].author, ChatScreenService::assistantUser());
  EXPECT_EQ(history[0].author.firstName, QStringLiteral("Tarvolo AI"));
  EXPECT_EQ(history[0].id, QStringLiteral("m-2"));
  EXPECT_EQ(history[0].createdAt, QDateTime::fromString(QStringLiteral("2026-12-01T10:00:00.000Z"), Qt::ISODateWithMs).toMSecsSinceEpoch());
  EXPECT_EQ(history[1].author.id, QStringLiteral("u-1"));
  EXPECT_EQ(history[1].text, QString());
  EXPECT_FALSE(history[1].id.isEmpty()) << "a record without an id gets a fresh one";

  const struct {
    const char *what;
    CannedResponse answer;
  } empties[] = {
      {"no messages member", CannedResponse::json(200, Json::object())},
      {"a numeric id", CannedResponse::json(200, Json{{"messages", Json::array({Json{{"id", 7}, {"content", "x"}}})}})},
      {"a failing answer", CannedResponse::text(503, "down")},
  };
  for (const auto &c : empties) {
    SCOPED_TRACE(c.what);
    server.on("GET", ai("/ai/chat/history/u-1"), c.answer);
    EXPECT_TRUE(runTask(service.getChatHistory(QStringLiteral("u-1"))).isEmpty());
  }
}

TEST_F(AiServiceTest, WithoutASessionNothingIsAskedAndTheUserComesFromTheStoredOne) {
  // This provider has no token to give. Both calls must stop there, history with an empty list and
  // sendMessage with nullopt, before a request reaches the server.
  ChatScreenService signedOut([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
  EXPECT_TRUE(runTask(signedOut.getChatHistory(QStringLiteral("u-1"))).isEmpty());
  EXPECT_EQ(runTask(signedOut.sendMessage(Json::array())), std::nullopt);
  EXPECT_TRUE(server.requests().empty());

  // The name is tried in order: displayName, then the part of the e-mail before the @, then
  // nothing. The fallback "User" belongs to the case with no stored user; a stored one without a
  // name keeps its id and has no first name.
  const struct {
    const char *what;
    const char *stored;  // null: none
    std::optional<QString> firstName;
  } users[] = {
      {"a display name", R"({"id":"u-1","displayName":"Ann Lee"})", QStringLiteral("Ann Lee")},
      {"the e-mail's name", R"({"id":"u-1","email":"ann.lee@example.com"})", QStringLiteral("ann.lee")},
      {"neither", R"({"id":"u-1"})", std::nullopt},
      {"no stored user", nullptr, QStringLiteral("User")},
  };
  for (const auto &c : users) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      prefs->setString(QStringLiteral("user"), QString::fromUtf8(c.stored));
    } else {
      prefs->remove(QStringLiteral("user"));
    }
    const ChatUser user = signedOut.currentChatUser();
    EXPECT_EQ(user.firstName, c.firstName);
    EXPECT_EQ(user.id == QStringLiteral("u-1"), c.stored != nullptr);
  }

  const ChatUser ann{QStringLiteral("u-1"), QStringLiteral("Ann"), std::nullopt};
  // The chat keeps its newest message first while the backend gets the oldest first, so
  // buildConversation reverses the list: B, A becomes A, B. The role follows from the author, and
  // the spaces around A are kept.
  const QList<ChatMessage> newestFirst{ChatScreenService::createAssistantMessage(QStringLiteral("B")),
                                       ChatScreenService::createUserMessage(QStringLiteral(" A "), ann)};
  EXPECT_EQ(ChatScreenService::buildConversation(newestFirst, ann),
            Json::array({Json{{"role", "user"}, {"content", " A "}}, Json{{"role", "assistant"}, {"content", "B"}}}));
}

// The reply as the demo backend streams it: chunked, one cut inside "é".
TEST_F(AiServiceTest, TheDemoBackendsStreamedReplyJoinsExactly) {
  DemoBackendFixture demo;
  demo.useForApp();
  const QString token = demo->issueToken(QStringLiteral("demo-user"));
  const QString question = QStringLiteral("Explain the cash flow of Apple Inc. (AAPL)");
  AIService service;
  const QString reply = runTask(service.sendChat(token, Json::array({Json{{"role", "user"}, {"content", question.toStdString()}}})));
  // The expected text is worked out from the same question, so a byte lost or doubled at a piece
  // boundary shows as a difference.
  EXPECT_EQ(reply, demo::aiChatReply(question));
  EXPECT_TRUE(reply.contains(QStringLiteral("résumé")));
  const QList<Json> history = runTask(service.getChatHistory(token, QStringLiteral("demo-user")));
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0].value("role", std::string()), "assistant") << "newest first";
  EXPECT_EQ(QString::fromStdString(history[1].value("content", std::string())), question);
}

}  // namespace
}  // namespace tarvolo::testing
