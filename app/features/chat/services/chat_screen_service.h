#pragma once

#include "features/chat/services/ai_service.h"
#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

// Someone who writes in the chat.
struct ChatUser {
  QString id;
  std::optional<QString> firstName;
  std::optional<QString> imageUrl;
  bool operator==(const ChatUser &) const = default;
};

// One text message of the chat.
struct ChatMessage {
  ChatUser author;
  qint64 createdAt = 0;  // milliseconds since the epoch, UTC
  QString id;
  QString text;
  bool operator==(const ChatMessage &) const = default;
};

// Between the chat's state holder and AIService: the session token, the
// chat's messages to and from the backend's role/content records, the chat
// users, new messages and the "message sent" event. Its loads never fail:
// a failure is logged and gives an empty history or no reply.
class ChatScreenService {
 public:
  // Where the session token comes from (the shared client's; tests swap it).
  using TokenSource = std::function<QCoro::Task<std::optional<QString>>()>;

  ChatScreenService();
  explicit ChatScreenService(TokenSource tokens);

  // The assistant: "ai_assistant", named "Tarvolo AI".
  static const ChatUser &assistantUser();

  // The signed-in person from the stored app user; "User" with a fresh id
  // when none is stored.
  ChatUser currentChatUser() const;
  // The stored chat in the order received (newest first); empty on any failure.
  QCoro::Task<QList<ChatMessage>> getChatHistory(QString userId);
  // The reply to `conversation`, or none on any failure.
  QCoro::Task<std::optional<QString>> sendMessage(Json conversation);

  // The conversation of `messages` (newest first), oldest first: "user" for
  // `user`'s messages, "assistant" for every other.
  static Json buildConversation(const QList<ChatMessage> &messages, const ChatUser &user);
  static ChatMessage createUserMessage(const QString &text, const ChatUser &author);
  static ChatMessage createAssistantMessage(const QString &text);
  // A history record as a message; throws when a member has another type.
  static ChatMessage messageFromRecord(const Json &record, const QString &userId);
  static void trackMessageSent(const QString &text, const QString &userId);

 private:
  AIService ai_;
  TokenSource tokens_;
};

}  // namespace tarvolo
