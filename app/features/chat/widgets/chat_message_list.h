#pragma once

#include "features/chat/chat_style.h"
#include "features/chat/services/chat_screen_service.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QList>
#include <QString>

namespace tarvolo {

// The chat's messages, oldest at the top.
class ChatMessagesModel : public RecordListModel<ChatMessage> {
 public:
  using RecordListModel<ChatMessage>::RecordListModel;
  // Shows `newestFirst` (the holder's order) with the newest at the bottom.
  void showMessages(const QList<ChatMessage> &newestFirst, const QString &currentUserId);
  const QString &currentUserId() const { return userId_; }

 protected:
  QString accessibleText(const ChatMessage &message) const override;

 private:
  QString userId_;
};

// One painted bubble per message: the user's on the right in the accent
// colour, the others' on the left under the author's name with an avatar.
// Text is drawn as plain text.
class ChatBubblePainter : public RowPainter {
 public:
  explicit ChatBubblePainter(const ChatMessagesModel *model, const style::ChatView &st = style::kChatView)
      : model_(model), st_(st) {}
  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;

 private:
  bool isOwn(const ChatMessage &message) const { return message.author.id == model_->currentUserId(); }
  double bubbleTextWidth(int width) const;

  const ChatMessagesModel *model_;
  style::ChatView st_;
};

}  // namespace tarvolo
