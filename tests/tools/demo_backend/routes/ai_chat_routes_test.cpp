/*
 * Sends chat requests to the demo backend and checks who may ask and who may read. Requests
 * without a session or without a user message are refused, then one user's question is answered
 * and stored. The history is read afterwards, because it needs that exchange.
 */
#include "support/demo_backend_fixture.h"

#include "demo_backend.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

QString aiPath(const char *path) { return QLatin1String(demo::DemoBackend::kAiPrefix) + QLatin1String(path); }

TEST(DemoAiChatRoutes, AnswersOnlyASessionsUserMessageAndKeepsEachUsersOwnChat) {
  DemoBackendFixture demo;
  const QString ann = demo->issueToken(QStringLiteral("ann"));
  const QString ben = demo->issueToken(QStringLiteral("ben"));
  // Builds the header list that carries a user's session; an empty list stands for no session.
  const auto bearer = [](const QString &token) {
    return QList<QPair<QByteArray, QByteArray>>{{"Authorization", "Bearer " + token.toUtf8()}};
  };
  const Json question{{"messages", Json::array({Json{{"role", "user"}, {"content", "Explain the cash flow (KO)"}}})}};

  const struct {
    const char *what;
    Json body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int status;
  } refusals[] = {
      {"no session", question, {}, 401},
      {"no user message", Json{{"messages", Json::array({Json{{"role", "assistant"}, {"content", "hi"}}})}}, bearer(ann), 422},
  };
  for (const auto &c : refusals) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(demo.requestJson("POST", aiPath("/ai/chat"), c.body, c.headers).status, c.status);
  }

  const auto reply = demo.requestJson("POST", aiPath("/ai/chat"), question, bearer(ann));
  ASSERT_EQ(reply.status, 200);
  // Ticker and topic must both be taken from the question.
  EXPECT_TRUE(QString::fromUtf8(reply.body).contains(QStringLiteral("KO's cash flow")));

  const auto own = demo.request("GET", aiPath("/ai/chat/history/ann") + QStringLiteral("?limit=1"), {}, bearer(ann));
  const Json mine = Json::parse(own.body.toStdString());
  // The exchange has a question and a reply, so a limit of 1 has something to cut off.
  ASSERT_EQ(mine["messages"].size(), 1u) << "the limit holds";
  EXPECT_EQ(mine["messages"][0]["role"], "assistant") << "newest first";
  const auto others = demo.request("GET", aiPath("/ai/chat/history/ann"), {}, bearer(ben));
  EXPECT_TRUE(Json::parse(others.body.toStdString())["messages"].empty()) << "another user's chat is not given out";
}

}  // namespace
}  // namespace tarvolo::testing
