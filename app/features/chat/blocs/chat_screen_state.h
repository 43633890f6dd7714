#pragma once

#include "features/chat/services/chat_screen_service.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

struct ChatScreenInitialV2 {
  bool operator==(const ChatScreenInitialV2 &) const = default;
};

// The history is being loaded.
struct ChatScreenLoadingV2 {
  QString message = QStringLiteral("Initializing chat...");
  bool operator==(const ChatScreenLoadingV2 &) const = default;
};

// The chat is ready: the messages newest first.
struct ChatScreenLoadedV2 {
  QList<ChatMessage> messages;
  QList<ChatUser> typingUsers;
  ChatUser user;
  ChatUser assistantUser = ChatScreenService::assistantUser();

  // Always a plain ChatScreenLoadedV2, also from a ChatScreenAITypingV2.
  ChatScreenLoadedV2 copyWith(std::optional<QList<ChatMessage>> newMessages = std::nullopt,
                              std::optional<QList<ChatUser>> newTyping = std::nullopt) const {
    ChatScreenLoadedV2 next{messages, typingUsers, user, assistantUser};
    if (newMessages) next.messages = std::move(*newMessages);
    if (newTyping) next.typingUsers = std::move(*newTyping);
    return next;
  }
  bool operator==(const ChatScreenLoadedV2 &) const = default;
};

// The assistant is shown as typing.
struct ChatScreenAITypingV2 : ChatScreenLoadedV2 {
  bool operator==(const ChatScreenAITypingV2 &) const = default;
};

// A failure is being shown.
struct ChatScreenErrorV2 {
  QString message;
  std::optional<QString> code;
  QString error;  // the failure's text, when there was one
  bool operator==(const ChatScreenErrorV2 &) const = default;
};

using ChatScreenState =
    std::variant<ChatScreenInitialV2, ChatScreenLoadingV2, ChatScreenLoadedV2, ChatScreenAITypingV2, ChatScreenErrorV2>;

// The chat of a chat state (loaded or typing), or null.
inline const ChatScreenLoadedV2 *chatOf(const ChatScreenState &state) {
  if (const auto *typing = std::get_if<ChatScreenAITypingV2>(&state)) return typing;
  return std::get_if<ChatScreenLoadedV2>(&state);
}

}  // namespace tarvolo
