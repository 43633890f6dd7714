#pragma once

#include "features/chat/blocs/chat_screen_state.h"
#include "features/chat/services/chat_screen_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <optional>

namespace tarvolo {

// The chat with the AI assistant: the stored history, then each message the
// user sends, answered after a short pause with the whole conversation.
// Messages sent less than the reply delay apart go in one request. A reply
// is put first in the chat as it is when the reply arrives, so messages sent
// meanwhile stay; a failed reply shows ChatScreenErrorV2 for a moment and
// then the chat again with every message.
class ChatScreenCubit : public SafeCubit<ChatScreenState> {
 public:
  struct Timings {
    std::chrono::milliseconds firstQuestion{500};  // history shown -> first question sent
    std::chrono::milliseconds typing{1000};        // last message -> typing indicator
    std::chrono::milliseconds reply{2000};         // last message -> request
    std::chrono::milliseconds errorPause{2000};    // error shown -> chat again
  };

  explicit ChatScreenCubit(QObject *parent = nullptr);
  ChatScreenCubit(ChatScreenService service, Timings timings, QObject *parent = nullptr);

  // Loads the history and, when `firstQuestion` is not empty, sends it shortly after.
  QCoro::Task<> initChat(QString firstQuestion);
  // Adds the user's message (ignored when blank or while no chat is shown)
  // and restarts the typing and reply timers.
  void sendMessage(const QString &text);
  QCoro::Task<> close() override;

  int sessionMessageCount() const { return sessionMessageCount_; }

 private:
  void showAssistantTyping();
  QCoro::Task<> requestReply();
  void clearTyping();
  void emitChat(ChatScreenLoadedV2 chat);
  void pauseOnError(ChatScreenErrorV2 error);
  void stopTimers();

  ChatScreenService service_;
  Timings timings_;
  QTimer firstQuestionTimer_;
  QTimer typingTimer_;
  QTimer replyTimer_;
  QTimer errorPauseTimer_;
  QString firstQuestion_;
  int sessionMessageCount_ = 0;
  // The chat as last shown: what a reply joins and what an error gives back.
  std::optional<ChatScreenLoadedV2> chat_;
};

}  // namespace tarvolo
