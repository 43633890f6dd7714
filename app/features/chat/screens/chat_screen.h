#pragma once

#include "features/chat/blocs/chat_screen_cubit.h"

#include "widgets/inputs/styled_inputs.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;

namespace tarvolo {

class ChatMessagesModel;
class PageFrame;
class RecordListView;

// The chat's multi-line input: Enter sends, Shift+Enter starts a new line.
class ChatInputBox : public TextBox {
  Q_OBJECT
 public:
  using TextBox::TextBox;
  QSize sizeHint() const override;

 Q_SIGNALS:
  void sendRequested();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// "/chat": the conversation with the AI assistant. The route's extra may hold
// {"firstQuestion": text}, which is sent on the user's behalf once the
// history is shown.
class ChatScreen : public QWidget {
  Q_OBJECT
 public:
  // `cubit` given: that holder (tests), already started or not; none: a new one.
  ChatScreen(const QVariant &extra, bool canGoBack, QWidget *parent = nullptr, ChatScreenCubit *cubit = nullptr);
  ~ChatScreen() override;

  // The first question of a route extra: its "firstQuestion" text, else "".
  static QString firstQuestionOf(const QVariant &extra);

  ChatScreenCubit *cubit() const { return cubit_; }
  PageFrame *frame() const { return frame_; }
  RecordListView *messageList() const { return list_; }
  ChatMessagesModel *messages() const { return model_; }
  ChatInputBox *input() const { return input_; }
  QToolButton *sendButton() const { return send_; }
  QLabel *typingLine() const { return typing_; }
  QLabel *emptyLine() const { return empty_; }
  QWidget *errorPage() const { return errorPage_; }

 private:
  void render();
  void handleSendPressed();

  ChatScreenCubit *cubit_ = nullptr;
  PageFrame *frame_ = nullptr;
  ChatMessagesModel *model_ = nullptr;
  RecordListView *list_ = nullptr;
  QLabel *empty_ = nullptr;
  QLabel *typing_ = nullptr;
  ChatInputBox *input_ = nullptr;
  QToolButton *send_ = nullptr;
  QWidget *errorPage_ = nullptr;
  QTimer typingSteps_;
  int typingStep_ = 0;
  QString typingName_;
  bool followEnd_ = true;  // the list keeps to its newest message
  ChatScreenState shown_ = ChatScreenInitialV2{};
};

}  // namespace tarvolo
