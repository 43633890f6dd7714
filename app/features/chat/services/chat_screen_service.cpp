/*
 * Turns backend records into chat messages and back, and shields the caller from request failures.
 * Each request first asks the token source for a session token, then awaits the AI service and
 * turns an exception from it into an empty result, except for a cancellation, which is passed on.
 * Messages are held newest first, whereas the backend is sent them oldest first. Authors are told
 * apart by user id alone, so the same id has to be used for loading, creating and sending
 * messages.
 */
#include "features/chat/services/chat_screen_service.h"

#include "environment/environment.h"
#include "models/common/date_time.h"
#include "services/api/api_client.h"
#include "utils/async/stop_scope.h"
#include "utils/logging/logger.h"

#include <QDateTime>
#include <QUuid>

#include <stdexcept>

namespace tarvolo {

namespace {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A member that must be text when present; none when absent or null.
std::optional<QString> textMember(const Json &record, const char *key) {
  // Absent and null are treated alike; a number or an object throws, which makes the whole record
  // unreadable.
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is no text");
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

ChatScreenService::ChatScreenService()
    : ChatScreenService([]() -> QCoro::Task<std::optional<QString>> { return ApiClient::instance().getAuthToken(); }) {}

ChatScreenService::ChatScreenService(TokenSource tokens) : tokens_(std::move(tokens)) {}

const ChatUser &ChatScreenService::assistantUser() {
  static const ChatUser assistant{QStringLiteral("ai_assistant"), QStringLiteral("Tarvolo AI"), std::nullopt};
  return assistant;
}

ChatUser ChatScreenService::currentChatUser() const {
  const std::optional<User> stored = Environment::instance().getLocalUser();
  // Every call without a stored user makes another id, so a caller must keep the returned user for
  // its messages to go on matching it.
  if (!stored) return ChatUser{newId(), QStringLiteral("User"), std::nullopt};
  ChatUser user;
  user.id = stored->id;
  // A stored display name wins even when it is empty. Otherwise the part of the email before the
  // '@' is used: with '@' at index 3, the first three characters. With neither, the name stays
  // unset.
  if (stored->displayName) {
    user.firstName = *stored->displayName;
  } else if (stored->email) {
    const qsizetype at = stored->email->indexOf(u'@');
    user.firstName = at < 0 ? *stored->email : stored->email->left(at);
  }
  user.imageUrl = stored->photoUrl;
  return user;
}

ChatMessage ChatScreenService::messageFromRecord(const Json &record, const QString &userId) {
  ChatMessage message;
  const std::optional<QString> role = textMember(record, "role");
  // Only the exact role "assistant" gives the assistant; a missing or unknown role counts as the
  // user's own message.
  message.author = role == QStringLiteral("assistant") ? assistantUser() : ChatUser{userId, std::nullopt, std::nullopt};
  message.text = textMember(record, "content").value_or(QString());
  const std::optional<QString> created = textMember(record, "createdAt");
  message.createdAt = nowMs();
  if (created) {
    // A time without an offset is read as local time, one ending in Z as UTC. The current time
    // stands in only for an absent value; an unreadable one throws.
    const QDateTime at = QDateTime::fromString(*created, Qt::ISODateWithMs);
    if (!at.isValid()) throw std::runtime_error("\"createdAt\" is no ISO-8601 date-time");
    message.createdAt = at.toMSecsSinceEpoch();
  }
  // A record without an id gets a new one on each load, so it won't compare equal to the same
  // record loaded earlier.
  message.id = textMember(record, "id").value_or(newId());
  return message;
}

QCoro::Task<QList<ChatMessage>> ChatScreenService::getChatHistory(QString userId) {
  QList<ChatMessage> messages;
  const std::optional<QString> token = co_await tokens_();
  // Without a token no request is made, and the history is simply empty.
  if (!token || token->isEmpty()) co_return messages;
  try {
    const QList<Json> records = co_await ai_.getChatHistory(*token, userId);
    for (const Json &record : records) messages.append(messageFromRecord(record, userId));
  } catch (const OperationCancelled &) {
    throw;
  } catch (const std::exception &error) {
    logger().error(QStringLiteral("Failed to get chat history: ") + QString::fromUtf8(error.what()));
    // The history is all or nothing: if the third record is unreadable, the two already converted
    // are dropped too.
    messages.clear();
  }
  co_return messages;
}

QCoro::Task<std::optional<QString>> ChatScreenService::sendMessage(Json conversation) {
  std::optional<QString> reply;
  try {
    const std::optional<QString> token = co_await tokens_();
    // Thrown inside the try, so a missing token is logged and ends as no reply. An empty text from
    // the backend is still a reply, distinct from none.
    if (!token || token->isEmpty()) throw std::runtime_error("No access token available");
    reply = co_await ai_.sendChat(*token, std::move(conversation));
  } catch (const OperationCancelled &) {
    throw;
  } catch (const std::exception &error) {
    logger().error(QStringLiteral("Failed to send message to AI: ") + QString::fromUtf8(error.what()));
    reply.reset();
  }
  co_return reply;
}

Json ChatScreenService::buildConversation(const QList<ChatMessage> &messages, const ChatUser &user) {
  Json conversation = Json::array();
  // Walking backwards turns [answer, question] into [question, answer], the order in which the
  // conversation took place.
  for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
    conversation.push_back(Json{{"role", it->author.id == user.id ? "user" : "assistant"},
                                {"content", it->text.toStdString()}});
  }
  return conversation;
}

ChatMessage ChatScreenService::createUserMessage(const QString &text, const ChatUser &author) {
  return ChatMessage{author, nowMs(), newId(), text};
}

ChatMessage ChatScreenService::createAssistantMessage(const QString &text) {
  return ChatMessage{assistantUser(), nowMs(), newId(), text};
}

void ChatScreenService::trackMessageSent(const QString &text, const QString &userId) {
  // Length and preview count UTF-16 units, so an emoji outside the basic plane adds 2 to the
  // length.
  Environment::instance().trackEvent(QStringLiteral("AI Chat Message Sent V2"),
                                     Json{{"userId", userId.toStdString()},
                                          {"messageLength", text.size()},
                                          {"messagePreview", text.left(50).toStdString()}});
}

}  // namespace tarvolo
