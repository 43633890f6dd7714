/*
 * Runs the chat with the assistant as a chain of single-shot timers and two awaited service calls,
 * with each step emitting a new state. A sent message goes into the chat at once and restarts the
 * typing and reply timers; the reply timer then requests an answer for the whole conversation. The
 * last chat is kept in chat_ beside the emitted state, so it outlives an error state and can be
 * put back when the error pause ends. Closing stops the timers, and their handlers also check
 * isClosed() first.
 */
#include "features/chat/blocs/chat_screen_cubit.h"

#include "environment/environment.h"
#include "utils/async/async.h"

namespace tarvolo {

ChatScreenCubit::ChatScreenCubit(QObject *parent) : ChatScreenCubit(ChatScreenService(), Timings{}, parent) {}

ChatScreenCubit::ChatScreenCubit(ChatScreenService service, Timings timings, QObject *parent)
    : SafeCubit<ChatScreenState>(ChatScreenInitialV2{}, parent), service_(std::move(service)), timings_(timings) {
  // Starting a running timer restarts it, which is how several quick messages end in a single
  // request.
  for (QTimer *timer : {&firstQuestionTimer_, &typingTimer_, &replyTimer_, &errorPauseTimer_}) timer->setSingleShot(true);
  firstQuestionTimer_.setInterval(timings_.firstQuestion);
  typingTimer_.setInterval(timings_.typing);
  replyTimer_.setInterval(timings_.reply);
  errorPauseTimer_.setInterval(timings_.errorPause);
  // A closed holder starts nothing: no request leaves after the screen went.
  QObject::connect(&firstQuestionTimer_, &QTimer::timeout, this, [this] {
    if (!isClosed()) sendMessage(firstQuestion_);
  });
  QObject::connect(&typingTimer_, &QTimer::timeout, this, [this] {
    if (!isClosed()) showAssistantTyping();
  });
  QObject::connect(&replyTimer_, &QTimer::timeout, this, [this] {
    if (!isClosed()) fireAndForget(requestReply());
  });
  // The typing list is emptied here too, so the chat never comes back from an error with a stale
  // indicator.
  QObject::connect(&errorPauseTimer_, &QTimer::timeout, this, [this] {
    if (chat_ && !isClosed()) emitChat(chat_->copyWith(std::nullopt, QList<ChatUser>{}));
  });
  QObject::connect(this, &CubitBase::closedChanged, this, [this] {
    if (isClosed()) stopTimers();
  });
}

// chat_ is set before the emit, so a listener that reacts at once already works with the new chat.
void ChatScreenCubit::emitChat(ChatScreenLoadedV2 chat) {
  chat_ = chat;
  emit(std::move(chat));
}

QCoro::Task<> ChatScreenCubit::initChat(QString firstQuestion) {
  emit(ChatScreenLoadingV2{});
  Environment::instance().trackScreenOpen(QStringLiteral("Chat AI"));
  const ChatUser user = service_.currentChatUser();
  const auto start = [this, id = user.id] { return service_.getChatHistory(id); };
  const auto apply = [this, user, firstQuestion](QList<ChatMessage> history) {
    // The count restarts only once the history has arrived, so a failed load leaves it unchanged.
    sessionMessageCount_ = 0;
    emitChat(ChatScreenLoadedV2{std::move(history), {}, user, ChatScreenService::assistantUser()});
    if (!firstQuestion.isEmpty()) {
      firstQuestion_ = firstQuestion;
      firstQuestionTimer_.start();
    }
  };
  // No pause timer follows this error: it stays until another state is emitted.
  const auto fail = [this](const LoadError &error) {
    emit(ChatScreenErrorV2{QStringLiteral("Failed to initialize chat"), std::nullopt, error.userText});
  };
  co_await loadOn(0, start, apply, fail, LoadFailure(QStringLiteral("Failed to initialize chat: ")));
}

// With the default timings, messages at 0 ms and 1500 ms show typing at 1000 ms and lead to one
// request at 3500 ms. The second message keeps the typing users already in the chat, so the
// indicator does not flicker off.
void ChatScreenCubit::sendMessage(const QString &text) {
  const ChatScreenLoadedV2 *chat = chatOf(state());
  if (!chat || text.trimmed().isEmpty()) return;
  const ChatMessage message = ChatScreenService::createUserMessage(text, chat->user);
  ++sessionMessageCount_;
  QList<ChatMessage> messages = chat->messages;
  messages.prepend(message);
  // chat points into the current state, which emitChat replaces, so the id is copied first.
  const QString userId = chat->user.id;
  emitChat(chat->copyWith(std::move(messages)));
  ChatScreenService::trackMessageSent(text, userId);
  typingTimer_.start();
  replyTimer_.start();
}

void ChatScreenCubit::showAssistantTyping() {
  const ChatScreenLoadedV2 *chat = chatOf(state());
  if (!chat) return;
  ChatScreenAITypingV2 typing;
  // Only the base part is assigned, because copyWith returns a plain loaded chat; the emitted
  // value is still the typing alternative of the variant.
  static_cast<ChatScreenLoadedV2 &>(typing) = chat->copyWith(std::nullopt, QList<ChatUser>{chat->assistantUser});
  chat_ = typing;
  emit(std::move(typing));
}

void ChatScreenCubit::clearTyping() {
  if (const ChatScreenLoadedV2 *chat = chatOf(state())) emitChat(chat->copyWith(std::nullopt, QList<ChatUser>{}));
}

void ChatScreenCubit::pauseOnError(ChatScreenErrorV2 error) {
  emit(std::move(error));
  errorPauseTimer_.start();
}

// The conversation is built before the call starts, so messages sent during the wait are not part
// of this request.
QCoro::Task<> ChatScreenCubit::requestReply() {
  const ChatScreenLoadedV2 *chat = chatOf(state());
  if (!chat) co_return;
  Json conversation = ChatScreenService::buildConversation(chat->messages, chat->user);
  const auto start = [this, conversation = std::move(conversation)]() mutable {
    return service_.sendMessage(std::move(conversation));
  };
  // The reply joins the chat as it is now, not as it was when asked for.
  const auto apply = [this](std::optional<QString> reply) {
    clearTyping();
    if (!reply || reply->isEmpty()) {
      pauseOnError(ChatScreenErrorV2{QStringLiteral("Failed to get AI response"), QStringLiteral("NO_RESPONSE"), {}});
      return;
    }
    if (!chat_) return;
    QList<ChatMessage> messages = chat_->messages;
    messages.prepend(ChatScreenService::createAssistantMessage(*reply));
    // An earlier request's error may still be on show when this reply arrives. Emitting now would
    // cut that error short, so only chat_ is updated.
    const bool showing = chatOf(state()) != nullptr;
    ChatScreenLoadedV2 next = chat_->copyWith(std::move(messages), QList<ChatUser>{});
    if (showing) {
      emitChat(std::move(next));
    } else {
      chat_ = std::move(next);  // shown when the error pause ends
    }
    Environment::instance().trackEvent(QStringLiteral("AI Chat Response Received V2"),
                                       Json{{"responseLength", reply->size()}, {"sessionMessages", sessionMessageCount_}});
  };
  const auto fail = [this](const LoadError &error) {
    clearTyping();
    pauseOnError(ChatScreenErrorV2{QStringLiteral("Failed to send message"), std::nullopt, error.userText});
  };
  co_await callDetached(start, apply, fail, LoadFailure(QStringLiteral("Failed to send message to AI: ")));
}

void ChatScreenCubit::stopTimers() {
  for (QTimer *timer : {&firstQuestionTimer_, &typingTimer_, &replyTimer_, &errorPauseTimer_}) timer->stop();
}

QCoro::Task<> ChatScreenCubit::close() {
  // The timers stop before the await, so none can fire while the base class is closing.
  stopTimers();
  co_await SafeCubit<ChatScreenState>::close();
}

}  // namespace tarvolo
