/*
 * Plays a chat assistant over two routes that share one DemoAiChats in the backend's state. The
 * POST handler picks the question out of the request, makes the whole reply at once, stores both
 * messages and only then streams the reply in pieces. The GET handler reads the same store
 * backwards. Both look the user up with userIdForRequest and write their own 401, as these answers
 * carry a "detail" member.
 */
#include "demo_backend.h"
#include "generators/ai_chat_generator.h"
#include "route_registry.h"

#include <QDateTime>
#include <QHttpServerResponder>
#include <QUuid>

#include <deque>
#include <map>

namespace tarvolo::demo {

namespace {

constexpr int kAiReplyPieceBytes = 24;
constexpr int kAiReplyIntervalMs = 60;
// Counts both roles: a POST adds a question and a reply, so 200 messages are the last 100
// exchanges.
constexpr std::size_t kAiKeptMessages = 200;

// Each user's conversation, oldest first.
struct DemoAiChats {
  std::map<QString, std::deque<Json>> byUser;

  // The first message of a user creates the deque through operator[]. Dropping from the front
  // removes the oldest, so the order stays oldest first, which the history route relies on.
  void add(const QString &userId, const char *role, const QString &content) {
    auto &messages = byUser[userId];
    messages.push_back(Json{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                            {"role", role},
                            {"content", content.toStdString()},
                            {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()}});
    while (messages.size() > kAiKeptMessages) messages.pop_front();
  }
};

QString aiPath(const char *path) { return QString::fromLatin1(DemoBackend::kAiPrefix) + QLatin1String(path); }

}  // namespace

// The AI backend's chat (no envelope): POST "/ai/chat" answers the last user
// message of {"messages": [...]} as plain UTF-8 text in chunks, one cut
// inside a multi-byte character; GET "/ai/chat/history/:userId" gives
// {"messages": [...]} newest first. A slow reply or a 500 comes from a
// scripted answer on the same path.
TARVOLO_DEMO_ROUTES(ai_chat) {
  // The handler owns the responder, so each path has to write to it once and then return.
  backend.streamRoute(aiPath("/ai/chat"), Method::Post,
                      [&backend](const QHttpServerRequest &request, const RouteArgs &, QHttpServerResponder &&responder) {
                        const std::optional<QString> user = backend.userIdForRequest(request);
                        if (!user) {
                          DemoBackend::json(Json{{"detail", "Not authenticated"}}, StatusCode::Unauthorized)
                              .write(std::move(responder));
                          return;
                        }
                        Json body;
                        // A body that DemoBackend::body refuses leaves the Json null, which then
                        // ends in the 422 answer below.
                        try {
                          body = DemoBackend::body(request);
                        } catch (const DemoError &) {
                        }
                        // end() stands for a missing "messages" as well as for a body that is not
                        // an object, so one comparison covers both.
                        const auto messages = body.is_object() ? body.find("messages") : body.end();
                        QString question;
                        if (messages != body.end() && messages->is_array()) {
                          // Each match overwrites the one before, so the last user message wins:
                          // user "A", assistant "B", user "C" gives "C". Entries whose content is
                          // not text are passed over.
                          for (const Json &entry : *messages) {
                            if (entry.is_object() && entry.value("role", std::string()) == "user" &&
                                entry.contains("content") && entry["content"].is_string())
                              question = QString::fromStdString(entry["content"].get<std::string>());
                          }
                        }
                        if (question.trimmed().isEmpty()) {
                          DemoBackend::json(Json{{"detail", "\"messages\" must hold a user message"}},
                                            StatusCode::UnprocessableEntity)
                              .write(std::move(responder));
                          return;
                        }
                        const QString reply = aiChatReply(question);
                        auto &chats = backend.state<DemoAiChats>();
                        // Stored before streaming starts, so the history already holds the full
                        // reply while its pieces are still going out.
                        chats.add(*user, "user", question);
                        chats.add(*user, "assistant", reply);
                        DemoBackend::streamChunks(std::move(responder), aiReplyPieces(reply.toUtf8(), kAiReplyPieceBytes),
                                                  kAiReplyIntervalMs);
                      });

  backend.rawRoute(aiPath("/ai/chat/history/:userId"), Method::Get,
                   [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                     const std::optional<QString> user = backend.userIdForRequest(request);
                     if (!user) return DemoBackend::json(Json{{"detail", "Not authenticated"}}, StatusCode::Unauthorized);
                     // Only one's own chat: another id has none.
                     const bool own = *user == args.value(QStringLiteral("userId"));
                     bool ok = false;
                     // A missing, unreadable, zero or negative limit becomes 50, and a larger one
                     // is cut: "-3" gives 50, "500" gives 200.
                     int limit = request.query().queryItemValue(QStringLiteral("limit")).toInt(&ok);
                     if (!ok || limit <= 0) limit = 50;
                     limit = std::min(limit, 200);
                     Json list = Json::array();
                     const auto &chats = backend.state<DemoAiChats>().byUser;
                     // Another user's id gets an empty list with a normal status, the same answer
                     // as a user without a chat.
                     if (const auto it = chats.find(*user); own && it != chats.end()) {
                       for (auto m = it->second.rbegin(); m != it->second.rend() && int(list.size()) < limit; ++m)
                         list.push_back(*m);
                     }
                     return DemoBackend::json(Json{{"messages", list}});
                   });
}

}  // namespace tarvolo::demo
